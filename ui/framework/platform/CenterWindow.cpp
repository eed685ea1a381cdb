/*
 * Works on the window's frame rectangle throughout: estimates it if need be, centres it on the
 * owner, shifts it into the screen's available area and moves the window there. The size is never
 * changed.
 */
#include "CenterWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterWithinScreen(QWidget* pWnd, const QWidget* pOwner)
{
    QScreen* pScreen = pOwner ? pOwner->screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QRect screen = pScreen->availableGeometry();
    const QRect owner = pOwner ? pOwner->frameGeometry() : screen;

    // Before its first showing a window has no frame yet; it will get one like its
    // owner's, so count that in.
    QRect rect = pWnd->frameGeometry();
    if (pOwner && !pWnd->isVisible())
    {
        const QRect ownerFrame = pOwner->frameGeometry();
        const QRect ownerClient = pOwner->geometry();
        // Each side grows by the owner's frame thickness there; a client area starting 30 pixels
        // below its frame adds 30 at the top.
        rect.adjust(
            -(ownerClient.left() - ownerFrame.left()), -(ownerClient.top() - ownerFrame.top()),
            ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    }
    rect.moveCenter(owner.center());

    // Left and top are tested first, so a window larger than the screen keeps its top-left corner
    // visible.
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
