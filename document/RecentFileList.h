#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CProfileFile;

// The four most recently opened or saved documents, entry 1 the latest. An empty
// entry is free; the list ends, for the menu and for saving, at the first one.
// Paths are compared as exact text, so callers hand in the one clean form of a path
// (CleanPath).
class CRecentFileList
{
public:
    static constexpr int kSize = 4;
    static constexpr const char* kSection = "Recent File List";

    // Puts strPath in entry 1. Only entries 1 to 3 are searched for it: if it stands
    // there, the entries above it move down one place; otherwise entries 1 to 3 move
    // down and entry 4 is lost, even when it held the same path.
    void Add(const std::string& strPath);

    // Entry nIndex, 0 for entry 1; empty when free.
    const std::string& Entry(int nIndex) const { return m_entries.at(nIndex); }
    // How many entries come before the first free one.
    int Count() const;

    // Reads entries 1 to 4 from keys File1 to File4 of the recent-file section; a key
    // that repeats a path of a key before it is left out.
    void Load(const CProfileFile& settings);
    // Writes File1, File2, ... for the entries up to the first free one; keys after
    // them stay in the file as they were. An entry that cannot be stored (a path with
    // a line break) is left out and the next one takes its key, so that the file
    // never names a path twice. False if an entry could not be written.
    bool Save(CProfileFile& settings) const;

    // The File menu's text for entry nIndex: "&", its number, a blank and the path,
    // without the current directory's part when the path begins with it. An '&' of the
    // path is doubled so that it shows as itself. Empty for a free entry.
    std::string MenuItemText(int nIndex, std::string_view strCurrentDir) const;
    // The texts of the entries up to the first free one.
    std::vector<std::string> MenuItemTexts(std::string_view strCurrentDir) const;

private:
    std::array<std::string, kSize> m_entries;
};
