#pragma once

#include <string>

// Names a document goes by that need no window.

// The name the Save As dialog proposes: the document's path, or for a document never
// saved its title cut to its first 8 characters and then before the first blank,
// '#', '%', ';', '/' or '\'. No extension is added.
std::string ProposedSaveAsName(const std::string& strPathName, const std::string& strTitle);

// The question asked before a modified document closes: "Save Changes to %1?" with
// the document's full path, or "Untitled" for a document never saved.
std::string SaveChangesPrompt(const std::string& strPathName);
