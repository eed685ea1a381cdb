#include "PreviewFeed.h"

namespace
{
std::function<void()>& Listener()
{
    static std::function<void()> fnListener;
    return fnListener;
}
} // namespace

void NotifyRunChanged()
{
    if (Listener())
        Listener()();
}

void SetRunChangedListener(std::function<void()> fnListener)
{
    Listener() = std::move(fnListener);
}
