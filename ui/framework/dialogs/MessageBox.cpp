#include "MessageBox.h"

#include "framework/core/ResourceText.h"
#include "framework/platform/ModalFocus.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

#include <algorithm>

namespace
{

// A message box at least as wide as its title bar needs to show the caption whole
// beside the window manager's icon and buttons. Qt sizes a box for its text and
// buttons alone, so a short message cut the caption down to its first letter.
class CMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* pEvent) override
    {
        QMessageBox::showEvent(pEvent);
        WidenForCaption();
    }
    bool event(QEvent* pEvent) override
    {
        const bool bResult = QMessageBox::event(pEvent);
        if (pEvent->type() == QEvent::LayoutRequest)
            WidenForCaption();
        return bResult;
    }

private:
    void WidenForCaption()
    {
        const int nNeeded = MessageBoxWidthForCaption(windowTitle(), *this);
        if (width() < nNeeded)
            setFixedSize(nNeeded, height());
    }
};

QMessageBox::StandardButton RunBox(QWidget* pOwner, QMessageBox::Icon nIcon, const QString& strText,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton nDefault,
                                   QMessageBox::StandardButton nEscape)
{
    CMessageBox box(nIcon, AppTitle(), strText, buttons, pOwner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(nDefault);
    box.setEscapeButton(nEscape);
    if (pOwner)
        box.setWindowModality(Qt::WindowModal);
    InstallModalFocus();
    box.exec();
    auto* pClicked = box.clickedButton();
    return pClicked ? box.standardButton(pClicked) : nEscape;
}

} // namespace

int MessageBoxWidthForCaption(const QString& strCaption, const QWidget& box)
{
    // Title bars draw their caption bold in about the desktop's font; the window
    // manager puts the window's icon and up to three buttons beside it, each about as
    // wide as the bar is high.
    QFont font = QApplication::font();
    font.setBold(true);
    const int nBar = std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box),
                              QFontMetrics(font).height() + 6);
    return QFontMetrics(font).horizontalAdvance(strCaption) + 5 * nBar;
}

void ShowMessage(QWidget* pOwner, const QString& strText)
{
    RunBox(pOwner, QMessageBox::Warning, strText, QMessageBox::Ok, QMessageBox::Ok,
           QMessageBox::Ok);
}

bool AskYesNo(QWidget* pOwner, const QString& strText)
{
    return RunBox(pOwner, QMessageBox::Question, strText, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes, QMessageBox::No) == QMessageBox::Yes;
}

bool AskYesNoWarning(QWidget* pOwner, const QString& strText)
{
    return RunBox(pOwner, QMessageBox::Warning, strText, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

SaveAnswer AskYesNoCancel(QWidget* pOwner, const QString& strText)
{
    switch (RunBox(pOwner, QMessageBox::Question, strText,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                   QMessageBox::Cancel))
    {
    case QMessageBox::Yes:
        return SaveAnswer::Yes;
    case QMessageBox::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}
