#include "AltKeyGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace
{

// The access keys have had their turn before a key press reaches a widget: what
// arrives here with Alt is a key that nothing took.
bool IsUnownedAltKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString strText = event.text();
    return !strText.isEmpty() && strText.front().isPrint();
}

class CAltKeyGuard : public QObject
{
public:
    explicit CAltKeyGuard(QObject* pParent) : QObject(pParent) {}

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress ||
            !IsUnownedAltKey(*static_cast<QKeyEvent*>(pEvent)))
            return false;
        QApplication::beep();
        return true;
    }
};

} // namespace

void GuardFromAltKeys(QWidget* pEdit)
{
    // One guard for the application, made with the first edit box.
    static QPointer<CAltKeyGuard> s_pGuard;
    if (!s_pGuard)
        s_pGuard = new CAltKeyGuard(QCoreApplication::instance());
    pEdit->installEventFilter(s_pGuard);
}
