#include "CenterWindow.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterWithinScreen(QWidget* pWnd, const QWidget* pOwner)
{
    QScreen* pScreen = pOwner ? pOwner->screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QRect screen = pScreen->availableGeometry();
    QRect owner = pOwner ? pOwner->frameGeometry() : screen;
    QMargins margins; // the widths of the owner's frame
    if (pOwner)
    {
        const QRect client = pOwner->geometry();
        margins = QMargins(client.left() - owner.left(), client.top() - owner.top(),
                           owner.right() - client.right(), owner.bottom() - client.bottom());
        // An owner just shown, which the window manager has not framed yet: Qt knows
        // no frame, but the window manager may have told the one it will draw around
        // it (AskFrameExtents).
        if (margins.isNull())
            if (const std::optional<CWindowManagerState> state = QueryWindowManagerState(pOwner);
                state && state->frameExtents)
            {
                margins = *state->frameExtents;
                owner = client.marginsAdded(margins);
            }
    }

    // Before its first showing a window has no frame yet; it will get one like its
    // owner's, so count that in.
    QRect rect = pWnd->frameGeometry();
    if (pOwner && !pWnd->isVisible())
        rect = rect.marginsAdded(margins);
    rect.moveCenter(owner.center());

    if (rect.left() < screen.left())
        rect.moveLeft(screen.left());
    else if (rect.right() > screen.right())
        rect.moveRight(screen.right());
    if (rect.top() < screen.top())
        rect.moveTop(screen.top());
    else if (rect.bottom() > screen.bottom())
        rect.moveBottom(screen.bottom());

    pWnd->move(rect.topLeft());
}
