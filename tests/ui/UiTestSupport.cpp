/*
 * Helpers for driving windows in tests, above all modal ones, whose loop blocks the code that
 * opened them. A timer set beforehand fires inside that loop and runs the test's callback there.
 * The rest sends input as a user would, counts events and reads results back.
 */
#include "UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace
{

// Polls for the active modal widget every few milliseconds, then hands it on.
void WhenModalUp(std::function<bool(QWidget&)> fnIsWanted, std::function<void(QWidget&)> fnRun,
                 int nTriesLeft = 500)
{
    // Each try sets the next timer, so with 500 tries left the search lasts about five seconds and
    // then stops without calling fnRun. The functions are captured by copy because the caller has
    // returned by the time the timer fires.
    QTimer::singleShot(10,
                       [fnIsWanted, fnRun, nTriesLeft]
                       {
                           QWidget* pModal = QApplication::activeModalWidget();
                           if (pModal && pModal->isVisible() && fnIsWanted(*pModal))
                               fnRun(*pModal);
                           else if (nTriesLeft > 0)
                               WhenModalUp(fnIsWanted, fnRun, nTriesLeft - 1);
                       });
}

} // namespace

void AnswerNextMessageBox(std::function<void(QMessageBox&)> fnAnswer)
{
    // A modal window that is already up must not be taken for the awaited one. The pointer is only
    // compared.
    QWidget* pBefore = QApplication::activeModalWidget();
    WhenModalUp([pBefore](QWidget& w)
                { return &w != pBefore && qobject_cast<QMessageBox*>(&w) != nullptr; },
                [fnAnswer](QWidget& w) { fnAnswer(static_cast<QMessageBox&>(w)); });
}

void WhileModal(const std::function<void()>& fnOpen, std::function<void(QWidget&)> fnInside)
{
    QWidget* pBefore = QApplication::activeModalWidget();
    // Must come before fnOpen, which does not return until the modal window has ended.
    WhenModalUp([pBefore](QWidget& w) { return &w != pBefore; }, fnInside);
    fnOpen();
}

void ClickThroughWindow(QWidget* pWidget)
{
    QWidget* pTop = pWidget->window();
    // The window handle exists only once the native window has been created, so the widget's
    // window must have been shown.
    QWindow* pWindow = pTop->windowHandle();
    const QPoint pos = pWidget->mapTo(pTop, pWidget->rect().center());
    QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, pos);
}

CEventCounter::CEventCounter(QEvent::Type nType, QObject* pTarget) : m_nType(nType)
{
    pTarget->installEventFilter(this);
}

bool CEventCounter::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == m_nType)
        ++m_nCount;
    // The base class returns false, which lets the event go on to its target.
    return QObject::eventFilter(pWatched, pEvent);
}

CEndIfOpen::~CEndIfOpen()
{
    // A window that fnInside has already closed is left alone. The cast is unchecked: modal must
    // be a QDialog, as a QMessageBox is.
    if (modal.isVisible())
        static_cast<QDialog&>(modal).reject();
}

void TypeInto(QLineEdit* pBox, const QString& strText)
{
    // Keys make the box emit textEdited, which setText would not do. The Backspace clears the box
    // even when strText is empty.
    pBox->selectAll();
    QTest::keyClick(pBox, Qt::Key_Backspace);
    QTest::keyClicks(pBox, strText);
}

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPoint FrameCenter(const QWidget& w)
{
    return w.frameGeometry().center();
}
