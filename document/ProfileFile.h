#pragma once

#include <optional>
#include <string>
#include <string_view>

class CProfileText;

// A private-profile (INI) settings file on disk, read afresh by every query and
// rewritten by every change through a temporary file and a rename.
//
// A file that is missing, cannot be read, is no text (it holds a NUL byte) or is
// implausibly large reads as empty, so every query gives its default. Only a missing
// file is created by a write: one that exists but cannot be read or understood is
// never replaced, so a write to it fails and leaves it as it was. The folder of a
// new file is made, with its parents, at the first write.
class CProfileFile
{
public:
    // An empty path stands for no settings file: queries give their defaults and
    // writes fail.
    explicit CProfileFile(std::string strPath);

    const std::string& Path() const { return m_strPath; }

    // The trimmed value, or strDefault when the section or key is missing.
    std::string GetString(std::string_view strSection, std::string_view strKey,
                          std::string_view strDefault = {}) const;
    // The value read as a signed decimal integer, or nDefault when missing or empty.
    int GetInt(std::string_view strSection, std::string_view strKey, int nDefault) const;

    // False when the file could not be written, or must not be (see above), or the
    // name or value cannot stand in the file.
    bool WriteString(std::string_view strSection, std::string_view strKey,
                     std::string_view strValue);
    bool WriteInt(std::string_view strSection, std::string_view strKey, int nValue);

private:
    enum class Content
    {
        Missing,
        Usable,
        Unusable,
    };

    Content Load(CProfileText& text, std::string& strBytes) const;
    std::optional<std::string> Find(std::string_view strSection, std::string_view strKey) const;

    std::string m_strPath;
};
