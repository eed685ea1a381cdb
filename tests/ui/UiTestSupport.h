#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <type_traits>

class QLineEdit;
class QMessageBox;
class QWidget;
class QWindow;

// Runs fnAnswer on the next message box as soon as it is up, from inside its own
// modal loop; fnAnswer must end the box (click one of its buttons).
void AnswerNextMessageBox(std::function<void(QMessageBox&)> fnAnswer);

// Runs fnInside once the modal widget opened by fnOpen is up, inside its loop;
// fnOpen is expected to block in that loop (DoModal, exec).
void WhileModal(const std::function<void()>& fnOpen, std::function<void(QWidget&)> fnInside);

// Counts the events of type nType that reach pTarget (and lets them on).
class CEventCounter : public QObject
{
public:
    CEventCounter(QEvent::Type nType, QObject* pTarget);
    int m_nCount = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QEvent::Type m_nType;
};

// Ends a modal dialog or box that a failed check left open, so that the test goes on.
struct CEndIfOpen
{
    QWidget& modal;
    ~CEndIfOpen();
};

// Runs dlg modally (its DoModal), calls fnInside while it is up and returns how it
// ended; a dialog that a failed check left open is cancelled.
template <class TDialog>
int RunModal(TDialog& dlg, const std::function<void(std::type_identity_t<TDialog>&)>& fnInside)
{
    int nResult = -1;
    WhileModal([&] { nResult = dlg.DoModal(); },
               [&](QWidget& modal)
               {
                   CEndIfOpen guard{modal};
                   fnInside(dlg);
               });
    return nResult;
}

// A left click on pWidget's centre sent through its window, as the window system
// sends it: a window blocked by a modal dialog does not get it.
void ClickThroughWindow(QWidget* pWidget);

// Empties the box and types strText into it, as the user would.
void TypeInto(QLineEdit* pBox, const QString& strText);

// The bytes of the file at strPath; empty when it cannot be read.
QByteArray ReadAll(const QString& strPath);

// The centre of the widget's window frame.
QPoint FrameCenter(const QWidget& w);
