#pragma once

#include <QDialog>

class QString;

// A small modal box saying that the program waits for something outside it, with a
// Cancel button. The wait is made of WaitAMoment calls, each running the event loop
// for a moment, so that every window keeps painting while the box blocks its owner's
// input (window-modal with an owner, application-modal without one).
class CWaitBox : public QDialog
{
    Q_OBJECT
public:
    CWaitBox(QWidget* pOwner, const QString& strText);

    // Shows the box, without waiting.
    void Begin();
    // Runs the event loop for nMilliseconds, or until Cancel; false once the user
    // cancelled (Cancel, Escape or the close box).
    bool WaitAMoment(int nMilliseconds);
    bool IsCancelled() const { return m_bCancelled; }

private:
    bool m_bCancelled = false;
};
