#pragma once

#include <QObject>
#include <QRect>

#include <optional>
#include <span>
#include <string_view>

class CProfileFile;
class QWidget;

// The main window's normal rectangle and its place in the settings file: section
// "window", keys "lft", "rgt", "top", "btm", in screen pixels, right and bottom
// edges exclusive. The rectangle is the window's frame, title bar and borders
// included, as it is when the window is neither maximised nor minimised.

// The section of the settings file that holds the rectangle.
inline constexpr const char* kWindowPlacementSection = "window";

// The rectangle the settings hold; a missing key keeps the edge of current. Another
// window's rectangle has its keys with a prefix (strPrefix "preview": "previewlft"
// and so on). Values
// beyond what a window system can place are read clamped (edges within 32767 pixels
// of the origin, sizes at most 32767), and the width and height are worked out
// without overflow (a right edge left of the left
// edge gives a negative width, which the window takes as its smallest size).
QRect ReadWindowRect(const CProfileFile& settings, const QRect& current,
                     std::string_view strPrefix = {});
// Whether the settings hold any of the four keys with strPrefix.
bool HasWindowRect(const CProfileFile& settings, std::string_view strPrefix = {});
// Writes the four keys, in the order "lft", "rgt", "top", "btm".
void WriteWindowRect(CProfileFile& settings, const QRect& rect, std::string_view strPrefix = {});

// rect no wider and no taller than the screen it shows most of itself on (else the
// nearest): a side too long is cut to the screen's and starts where the screen does.
QRect FittedToScreens(const QRect& rect, std::span<const QRect> screens);

// rect where the user can see and reach it on screens, first fitted to them
// (FittedToScreens): a window wider than the screen hides its close box. A window
// that shows less than half of itself on the screens is moved wholly onto the
// nearest screen. Otherwise, when its title bar (the top nTitleHeight pixels) cannot
// be reached on any screen (less than a grip's width of it on one), it is moved onto
// the nearest screen so that the title bar shows whole there. A rectangle mostly on
// the screens with a title bar that can be reached comes back unchanged.
QRect WithReachableTitleBar(const QRect& rect, std::span<const QRect> screens, int nTitleHeight);
// The same on the desktop's screens (their space left free by panels), for window,
// whose title bar is as high as its frame's top margin, or as the style draws one
// before the window manager has framed it. Where the compositor places the windows,
// rect comes back at its place, only fitted in size.
QRect WithReachableTitleBar(const QRect& rect, const QWidget& window);

// Keeps a top-level window's normal frame rectangle: it follows the window while it
// is neither maximised nor minimised, so that it is known exactly whatever the state
// at close. The window system draws a maximised frame with other margins than a
// normal one, and the geometry of the change to maximised may arrive before the
// news of the state; the window manager's own state and frame widths decide.
class CWindowPlacement : public QObject
{
public:
    explicit CWindowPlacement(QWidget* pWindow);

    // The normal frame rectangle now. Where the compositor places the windows
    // (Wayland), its place is the one last given, as given.
    QRect NormalFrameRect() const;
    // Gives the window the normal frame rectangle rect. Before the window manager has
    // framed the window its margins are not known: the size is matched once they are.
    // Where the compositor places the windows, only the size is applied.
    void SetNormalFrameRect(const QRect& rect);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    bool IsNormal() const;
    QMargins CurrentMargins() const;
    QRect NormalFrameRectAsShown() const;
    void FitFrameToPendingRect();

    QWidget* m_pWindow;
    // The last normal frame seen.
    std::optional<QRect> m_normalFrame;
    // A rectangle given before the window had its frame.
    std::optional<QRect> m_pendingRect;
    // The place given, where the window system does not apply it.
    std::optional<QPoint> m_keptPosition;
};
