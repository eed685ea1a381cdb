#pragma once

#include "generator/ClassSpec.h"

#include <functional>
#include <string>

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
};
