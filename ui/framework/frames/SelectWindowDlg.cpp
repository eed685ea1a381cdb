/*
 * Builds the list of titles and records the choice only in accept(), which both the OK button and
 * an activated item reach. Cancelling leaves m_nChosen at -1.
 */
#include "SelectWindowDlg.h"

#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CSelectWindowDlg::CSelectWindowDlg(const QStringList& titles, int nActive, QWidget* pOwner)
    : QDialog(pOwner), m_pList(new QListWidget)
{
    setWindowTitle(ResString(IDS_SELECT_WINDOW_TITLE));
    auto* pLabel = new QLabel(ResString(IDS_SELECT_WINDOW_LIST));
    pLabel->setBuddy(m_pList);
    // The label names the list for screen readers too.
    m_pList->setAccessibleName(WithoutMnemonic(pLabel->text()));
    m_pList->addItems(titles);
    // An nActive outside the list falls back to the first row. With no titles there is no current
    // row, so the choice stays -1 even after OK.
    if (nActive >= 0 && nActive < titles.size())
        m_pList->setCurrentRow(nActive);
    else if (!titles.isEmpty())
        m_pList->setCurrentRow(0);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSelectWindowDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CSelectWindowDlg::reject);
    connect(m_pList, &QListWidget::itemActivated, this, &CSelectWindowDlg::accept);
    // The label, list and buttons were made without a parent; adding them to this layout makes the
    // dialog their owner.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pLabel);
    pLayout->addWidget(m_pList, 1);
    pLayout->addWidget(pButtons);
    m_pList->setFocus();
}

void CSelectWindowDlg::accept()
{
    m_nChosen = m_pList->currentRow();
    QDialog::accept();
}
