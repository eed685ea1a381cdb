/*
 * Keeps four replaceable callbacks, one to signal a change and three to answer questions, so that
 * callers need not know who registered them. Each setter overwrites the slot its matching call
 * reads, and an empty slot gives a default, because calling an empty std::function throws.
 */
#include "PreviewFeed.h"

namespace
{
// Built on the first call, so even use during another file's static initialisation finds it
// constructed.
std::function<void()>& Listener()
{
    static std::function<void()> fnListener;
    return fnListener;
}

std::function<std::vector<CVirtualFunction>(const std::string&)>& OverridesSource()
{
    static std::function<std::vector<CVirtualFunction>(const std::string&)> fnSource;
    return fnSource;
}

std::function<CBaseMembersFacts(const std::string&)>& FactsSource()
{
    static std::function<CBaseMembersFacts(const std::string&)> fnSource;
    return fnSource;
}

std::function<bool()>& SettledSource()
{
    static std::function<bool()> fnSettled;
    return fnSettled;
}
} // namespace

void NotifyRunChanged()
{
    // The listener runs inside this call, on the caller's thread.
    if (Listener())
        Listener()();
}

void SetRunChangedListener(std::function<void()> fnListener)
{
    Listener() = std::move(fnListener);
}

std::vector<CVirtualFunction> ChosenOverrides(const std::string& strBase)
{
    return OverridesSource() ? OverridesSource()(strBase) : std::vector<CVirtualFunction>();
}

void SetOverridesSource(std::function<std::vector<CVirtualFunction>(const std::string&)> fnSource)
{
    OverridesSource() = std::move(fnSource);
}

CBaseMembersFacts ChosenBaseFacts(const std::string& strBase)
{
    return FactsSource() ? FactsSource()(strBase) : CBaseMembersFacts();
}

void SetBaseFactsSource(std::function<CBaseMembersFacts(const std::string&)> fnSource)
{
    FactsSource() = std::move(fnSource);
}

bool OverridesSettled()
{
    // With no source the left side is already true, so nobody waits for a list that does not
    // exist.
    return !SettledSource() || SettledSource()();
}

void SetOverridesSettledSource(std::function<bool()> fnSettled)
{
    SettledSource() = std::move(fnSettled);
}
