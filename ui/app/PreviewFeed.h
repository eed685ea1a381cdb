#pragma once

#include "generator/model/ClassSpec.h"
#include "generator/project/VirtualFunctions.h"

#include <functional>
#include <string>
#include <vector>

// How the Preview window hears that what Create Files would write may have changed:
// a key or a click in the Create Class or More dialog, an edit in a template view, a
// dialog opened or ended, files written. Telling is cheap; the listener gathers the
// changes and rebuilds once.

// Tells the listener, if there is one.
void NotifyRunChanged();

// The one listener, the open Preview window; an empty function when it closes.
void SetRunChangedListener(std::function<void()> fnListener);

// The inputs of one Create Files run, as the user has them on the screen now.
struct CRunInputs
{
    CClassSpec m_spec;
    CMoreOptions m_more;
    std::string m_strHTemplate;
    std::string m_strCppTemplate;
    // The document is a new one that nobody has typed into or saved: a style's own
    // texts take the place of its texts.
    bool m_bUntouchedNew = false;
    // m_more holds the overrides the last run wrote (a document window's run), which
    // the Preview's list ticks again for the same base.
    bool m_bRunOverrides = false;
};

// The overrides of the base's virtual functions ticked in the open Preview window, for
// a class derived from strBase (UTF-8); none without a Preview or for another base.
std::vector<CVirtualFunction> ChosenOverrides(const std::string& strBase);

// Where ChosenOverrides asks: the open Preview window; an empty function when it closes.
void SetOverridesSource(std::function<std::vector<CVirtualFunction>(const std::string&)> fnSource);

// What the open Preview window's list read of strBase's special members (whether a
// class derived from it can be copied, default-constructed); nothing known without a
// Preview or for another base.
CBaseMembersFacts ChosenBaseFacts(const std::string& strBase);

// Where ChosenBaseFacts asks: the open Preview window; an empty function when it closes.
void SetBaseFactsSource(std::function<CBaseMembersFacts(const std::string&)> fnSource);

// Whether the open Preview window's list of overrides answers the run as the user has
// it on the screen now; false while the list is still being read, so that Create Files
// waits for it rather than write a class without the overrides the list would tick.
// True without a Preview.
bool OverridesSettled();

// Where OverridesSettled asks: the open Preview window; an empty function when it closes.
void SetOverridesSettledSource(std::function<bool()> fnSettled);
