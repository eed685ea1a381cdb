/*
 * Marks chosen windows with a dynamic property, which a factory installed once for the process
 * looks for when Qt asks for an accessible interface.
 */
#include "AccessibleFrame.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace
{

constexpr char kFrameProperty[] = "accessibleFrame";

QAccessibleInterface* FrameFactory(const QString&, QObject* pObject)
{
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    // Returning null leaves the object to Qt's other factories, so unmarked widgets keep their
    // usual interface.
    if (!pWidget || !pWidget->isWindow() || !pWidget->property(kFrameProperty).toBool())
        return nullptr;
    // A window's accessible name is its title.
    return new QAccessibleWidget(pWidget, QAccessible::Window);
}

} // namespace

void ShowAsAccessibleFrame(QWidget* pWindow)
{
    static bool s_bInstalled = false;
    if (!s_bInstalled)
    {
        QAccessible::installFactory(FrameFactory);
        s_bInstalled = true;
    }
    pWindow->setProperty(kFrameProperty, true);
}
