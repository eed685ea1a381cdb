#include "WindowPlacement.h"

#include "document/ProfileFile.h"
#include "framework/platform/WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr const char* kSection = kWindowPlacementSection;

// The farthest from the origin a stored edge is taken, and the largest width and
// height: the X window system's coordinates are 16-bit numbers, and a window beyond
// them would land elsewhere than stored.
constexpr std::int64_t kMaxCoordinate = 32767;
constexpr std::int64_t kMaxExtent = 32767;

// How much of a title bar must lie on a screen for the mouse to take hold of it.
constexpr int kGripWidth = 48;

int Extent(std::int64_t nFrom, std::int64_t nTo)
{
    return static_cast<int>(std::clamp(nTo - nFrom, -kMaxExtent, kMaxExtent));
}

// The title bar of rect, as wide as the window will be (at least one pixel).
QRect TitleBar(const QRect& rect, int nTitleHeight)
{
    return QRect(rect.left(), rect.top(), std::max(rect.width(), 1), std::max(nTitleHeight, 1));
}

// How far [nFrom, nFrom + nExtent) and [nOtherFrom, nOtherFrom + nOtherExtent) overlap;
// worked out wide, since a stored rectangle may lie near the ends of the int range
// (QRect's own intersection overflows there).
std::int64_t Overlap(int nFrom, int nExtent, int nOtherFrom, int nOtherExtent)
{
    const std::int64_t nStart = std::max<std::int64_t>(nFrom, nOtherFrom);
    const std::int64_t nEnd =
        std::min(std::int64_t{nFrom} + nExtent, std::int64_t{nOtherFrom} + nOtherExtent);
    return std::max<std::int64_t>(nEnd - nStart, 0);
}

bool CanBeGripped(const QRect& titleBar, const QRect& screen)
{
    const std::int64_t nWidth =
        Overlap(titleBar.left(), titleBar.width(), screen.left(), screen.width());
    const std::int64_t nHeight =
        Overlap(titleBar.top(), titleBar.height(), screen.top(), screen.height());
    return nWidth > 0 && nWidth >= std::min(kGripWidth, titleBar.width()) &&
           nHeight == titleBar.height();
}

std::int64_t Clamp64(std::int64_t n, std::int64_t nLow, std::int64_t nHigh)
{
    return nHigh < nLow ? nLow : std::clamp(n, nLow, nHigh);
}

// rect moved onto screen as little as it takes to show its title bar whole there, or,
// for a window wider than the screen, from its left end, where the caption is: a
// sliver would leave only the window's buttons to take hold of.
QRect MovedOnto(const QRect& rect, const QRect& screen, int nTitleHeight)
{
    const QRect bar = TitleBar(rect, nTitleHeight);
    const std::int64_t nLeft =
        Clamp64(rect.left(), screen.left(), std::int64_t{screen.right()} + 1 - bar.width());
    const std::int64_t nTop =
        Clamp64(rect.top(), screen.top(), std::int64_t{screen.bottom()} + 1 - bar.height());
    return QRect(QPoint(static_cast<int>(nLeft), static_cast<int>(nTop)), rect.size());
}

std::int64_t Distance(const QRect& a, const QRect& b)
{
    const auto dx = std::int64_t{a.left()} - b.left();
    const auto dy = std::int64_t{a.top()} - b.top();
    return std::abs(dx) + std::abs(dy);
}

// The screen rect shows most of itself on, else the one nearest to it.
const QRect& ScreenOf(const QRect& rect, std::span<const QRect> screens)
{
    const QRect* pBest = &screens.front();
    std::int64_t nBestArea = -1;
    std::int64_t nBestDistance = 0;
    for (const QRect& screen : screens)
    {
        const std::int64_t nArea =
            Overlap(rect.left(), rect.width(), screen.left(), screen.width()) *
            Overlap(rect.top(), rect.height(), screen.top(), screen.height());
        const std::int64_t nDistance = Distance(MovedOnto(rect, screen, 1), rect);
        if (nArea > nBestArea || (nArea == nBestArea && nArea == 0 && nDistance < nBestDistance))
        {
            pBest = &screen;
            nBestArea = nArea;
            nBestDistance = nDistance;
        }
    }
    return *pBest;
}

} // namespace

QRect FittedToScreens(const QRect& rect, std::span<const QRect> screens)
{
    if (screens.empty())
        return rect;
    const QRect& screen = ScreenOf(rect, screens);
    QRect fitted = rect;
    if (rect.width() > screen.width())
    {
        fitted.setLeft(screen.left());
        fitted.setWidth(screen.width());
    }
    if (rect.height() > screen.height())
    {
        fitted.setTop(screen.top());
        fitted.setHeight(screen.height());
    }
    return fitted;
}

namespace
{
std::string Key(std::string_view strPrefix, const char* pszEdge)
{
    return std::string(strPrefix) + pszEdge;
}
} // namespace

bool HasWindowRect(const CProfileFile& settings, std::string_view strPrefix)
{
    for (const char* pszEdge : {"lft", "rgt", "top", "btm"})
        if (!settings.GetString(kSection, Key(strPrefix, pszEdge)).empty())
            return true;
    return false;
}

QRect ReadWindowRect(const CProfileFile& settings, const QRect& current, std::string_view strPrefix)
{
    // Each edge as stored (the int range already clamps it), then kept within
    // kMaxCoordinate of the origin, so that no rectangle arithmetic can overflow.
    const auto edge = [&](const char* pszKey, std::int64_t nDefault)
    {
        const int nStored =
            settings.GetInt(kSection, Key(strPrefix, pszKey),
                            static_cast<int>(std::clamp<std::int64_t>(nDefault, INT_MIN, INT_MAX)));
        return std::clamp<std::int64_t>(nStored, -kMaxCoordinate, kMaxCoordinate);
    };
    const std::int64_t nLeft = edge("lft", current.left());
    const std::int64_t nRight = edge("rgt", std::int64_t{current.left()} + current.width());
    const std::int64_t nTop = edge("top", current.top());
    const std::int64_t nBottom = edge("btm", std::int64_t{current.top()} + current.height());
    return QRect(QPoint(static_cast<int>(nLeft), static_cast<int>(nTop)),
                 QSize(Extent(nLeft, nRight), Extent(nTop, nBottom)));
}

void WriteWindowRect(CProfileFile& settings, const QRect& rect, std::string_view strPrefix)
{
    const auto edge = [](int nStart, int nExtent)
    {
        return static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{nStart} + nExtent, INT_MIN, INT_MAX));
    };
    settings.WriteInt(kSection, Key(strPrefix, "lft"), rect.left());
    settings.WriteInt(kSection, Key(strPrefix, "rgt"), edge(rect.left(), rect.width()));
    settings.WriteInt(kSection, Key(strPrefix, "top"), rect.top());
    settings.WriteInt(kSection, Key(strPrefix, "btm"), edge(rect.top(), rect.height()));
}

QRect WithReachableTitleBar(const QRect& stored, std::span<const QRect> screens, int nTitleHeight)
{
    if (screens.empty())
        return stored;
    const QRect rect = FittedToScreens(stored, screens);
    // A window that fits on a screen but shows less than half of itself on the
    // screens goes wholly onto the screen nearest to it where it fits.
    const std::int64_t nArea = std::int64_t{std::max(rect.width(), 0)} * std::max(rect.height(), 0);
    std::int64_t nShown = 0;
    for (const QRect& screen : screens)
        nShown += Overlap(rect.left(), rect.width(), screen.left(), screen.width()) *
                  Overlap(rect.top(), rect.height(), screen.top(), screen.height());
    if (nArea > 0 && 2 * nShown < nArea)
    {
        std::optional<QRect> nearest;
        std::int64_t nNearest = 0;
        for (const QRect& screen : screens)
        {
            if (rect.width() > screen.width() || rect.height() > screen.height())
                continue;
            // Its whole height is the part to show.
            const QRect moved = MovedOnto(rect, screen, rect.height());
            const std::int64_t nDistance = Distance(moved, rect);
            if (!nearest || nDistance < nNearest)
            {
                nearest = moved;
                nNearest = nDistance;
            }
        }
        if (nearest)
            return *nearest;
    }
    const QRect bar = TitleBar(rect, nTitleHeight);
    if (std::any_of(screens.begin(), screens.end(),
                    [&](const QRect& screen) { return CanBeGripped(bar, screen); }))
        return rect;
    QRect best;
    std::int64_t nBest = -1;
    for (const QRect& screen : screens)
    {
        const QRect moved = MovedOnto(rect, screen, nTitleHeight);
        const std::int64_t nDistance = Distance(moved, rect);
        if (nBest < 0 || nDistance < nBest)
        {
            nBest = nDistance;
            best = moved;
        }
    }
    return best;
}

QRect WithReachableTitleBar(const QRect& rect, const QWidget& window)
{
    std::vector<QRect> screens;
    for (const QScreen* pScreen : QGuiApplication::screens())
        screens.push_back(pScreen->availableGeometry());
    // Where the compositor places the windows the rectangle's place is not applied:
    // it is kept as it is, to be written back as it was read; only a size larger than
    // the screen is fitted.
    if (!CanPlaceWindows())
        return QRect(rect.topLeft(), FittedToScreens(rect, screens).size());
    const int nFrameTop = window.geometry().top() - window.frameGeometry().top();
    const int nTitleHeight =
        nFrameTop > 0 ? nFrameTop : window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return WithReachableTitleBar(rect, screens, nTitleHeight);
}

CWindowPlacement::CWindowPlacement(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow)
{
    pWindow->installEventFilter(this);
}

bool CWindowPlacement::IsNormal() const
{
    if (m_pWindow->windowState() &
        (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return false;
    // The window manager may have maximised the window already while Qt still
    // delivers the geometry of the change: such a geometry is not the normal one.
    const std::optional<CWindowManagerState> state = QueryWindowManagerState(m_pWindow);
    return !state || !(state->bMaximised || state->bMinimised || state->bFullScreen);
}

QMargins CWindowPlacement::CurrentMargins() const
{
    if (const std::optional<CWindowManagerState> state = QueryWindowManagerState(m_pWindow);
        state && state->frameExtents)
        return *state->frameExtents;
    const QRect frame = m_pWindow->frameGeometry();
    const QRect client = m_pWindow->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

QRect CWindowPlacement::NormalFrameRect() const
{
    QRect rect = NormalFrameRectAsShown();
    if (m_keptPosition)
        rect.moveTopLeft(*m_keptPosition);
    return rect;
}

QRect CWindowPlacement::NormalFrameRectAsShown() const
{
    if (IsNormal())
        return m_pWindow->geometry().marginsAdded(CurrentMargins());
    // Maximised or minimised before the rectangle could be applied whole: it is still
    // the one the window goes back to.
    if (m_pendingRect)
        return *m_pendingRect;
    if (m_normalFrame)
        return *m_normalFrame;
    return m_pWindow->normalGeometry().marginsAdded(CurrentMargins());
}

void CWindowPlacement::SetNormalFrameRect(const QRect& rect)
{
    // move() places the frame; the size is the client's, so the frame's margins are
    // taken off once they are known. Where the compositor places the windows, what
    // the window's position reads is not where it is: the stored one is kept.
    if (!CanPlaceWindows())
        m_keptPosition = rect.topLeft();
    else
        m_pWindow->move(rect.topLeft());
    m_pWindow->resize(rect.size());
    m_pendingRect = rect;
    FitFrameToPendingRect();
}

void CWindowPlacement::FitFrameToPendingRect()
{
    if (!m_pendingRect || !m_pWindow->isVisible() || !IsNormal())
        return;
    const QMargins margins = CurrentMargins();
    if (margins.isNull())
        return; // no frame yet: the window system adds it later
    m_pWindow->resize(m_pendingRect->size().shrunkBy(margins));
    if (!m_keptPosition)
    {
        // The window manager may tell its frame's widths before it has framed the
        // window (when asked for them ahead of the showing): Qt then places the client
        // area where the frame is to go, and the frame would land above and left of
        // the place by its widths. The client area goes inside the frame's place.
        QPoint place = m_pendingRect->topLeft();
        if (m_pWindow->frameGeometry() == m_pWindow->geometry())
            place += QPoint(margins.left(), margins.top());
        m_pWindow->move(place);
    }
    m_pendingRect.reset();
}

bool CWindowPlacement::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pWindow)
        return false;
    switch (pEvent->type())
    {
    case QEvent::ShowToParent:
        // Where the compositor places the windows, a window gets its decorations'
        // margins only after its Show event: one that is not resized after it has no
        // other event to take them. (On X the window manager frames it later.)
        if (CanPlaceWindows())
            break;
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::WindowStateChange:
        FitFrameToPendingRect();
        if (!m_pendingRect && m_pWindow->isVisible() && IsNormal())
            m_normalFrame = m_pWindow->geometry().marginsAdded(CurrentMargins());
        break;
    default:
        break;
    }
    return false;
}
