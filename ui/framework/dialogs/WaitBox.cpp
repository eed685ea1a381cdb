/*
 * Keeps a modal box open while the caller polls for something. The caller shows it with Begin and
 * then repeats WaitAMoment until its condition holds or the call returns false.
 */
#include "WaitBox.h"

#include "framework/core/ResourceText.h"
#include "framework/platform/ModalFocus.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

CWaitBox::CWaitBox(QWidget* pOwner, const QString& strText)
    : QDialog(pOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(AppTitle());
    setWindowModality(pOwner ? Qt::WindowModal : Qt::ApplicationModal);
    auto* pLayout = new QVBoxLayout(this);
    auto* pLabel = new QLabel(strText, this);
    pLabel->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pLabel);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing resets the flag, so after a cancel each further WaitAMoment returns false at once;
    // another wait needs a new box.
    connect(this, &QDialog::rejected, this, [this] { m_bCancelled = true; });
}

void CWaitBox::Begin()
{
    InstallModalFocus();
    show();
}

bool CWaitBox::WaitAMoment(int nMilliseconds)
{
    if (m_bCancelled)
        return false;
    QEventLoop loop;
    QTimer::singleShot(nMilliseconds, &loop, &QEventLoop::quit);
    // Ends the local loop as soon as the box is rejected, rather than when the time has run out.
    const QMetaObject::Connection cancelled =
        connect(this, &QDialog::rejected, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(cancelled);
    return !m_bCancelled;
}
