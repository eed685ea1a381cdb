#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a private-profile (INI) settings file, read and edited in memory.
//
// A line "[name]" opens a section; "key=value" is a setting of the section above it;
// a line beginning with ';' or '#' is a comment. Section and key names compare without
// regard to letter case, names and values are trimmed of surrounding blanks (a value
// in double quotes loses the quotes, so that blanks inside them are kept), and the
// first of two equal sections or keys is the one that counts. An edit changes only
// the line it is about: every other line, comment, unknown line and line end stays
// byte for byte as it was. New lines take the file's own line end (CR LF or LF, from
// its first line), LF in a file that has none yet.
class CProfileText
{
public:
    explicit CProfileText(std::string_view strText = {});

    // The trimmed (and unquoted) value, or nothing when the section or key is missing.
    std::optional<std::string> Find(std::string_view strSection, std::string_view strKey) const;

    // Replaces the key's value in place, or appends the key at the end of its
    // section, or appends the section at the end of the text. A value with surrounding
    // blanks or quotes is written in quotes, so that Find gives it back unchanged. False, with
    // nothing changed, for a name or value that cannot stand in the file: an empty or untrimmed
    // name, a line break, '=' in a key, ']' in a section name.
    bool Set(std::string_view strSection, std::string_view strKey, std::string_view strValue);

    std::string Text() const;

    // A line of a section other than a blank line or a comment: a setting (with its key
    // and its value as Find gives it) or a line that is none. Lines count from 1.
    struct CSectionLine
    {
        std::size_t m_nLine = 0;
        bool m_bSetting = false;
        std::string m_strKey;
        std::string m_strValue;
        std::string m_strText; // the whole line
    };

    // The lines of the first section of that name, in file order; an empty name gives
    // the lines before the first section. Nothing when the section is missing.
    std::vector<CSectionLine> SectionLines(std::string_view strSection) const;
    bool HasSection(std::string_view strSection) const;

private:
    struct CLine
    {
        std::string m_strText;
        std::string m_strEnd; // "\r\n", "\n", or empty for a last line without one
    };

    // Index of the first line of the named section's header, or npos.
    std::size_t FindSection(std::string_view strSection) const;
    // Index of the key's line within the section that starts at nHeader, or npos.
    std::size_t FindKey(std::size_t nHeader, std::string_view strKey) const;
    // One past the last line of the section that starts at nHeader.
    std::size_t SectionEnd(std::size_t nHeader) const;
    void InsertLine(std::size_t nAt, std::string strText);

    std::vector<CLine> m_lines;
    std::string m_strNewLine = "\n";
};

// A settings integer: optional sign and the leading decimal digits of the value; a
// value that does not begin with digits is 0. Values beyond int are clamped.
int ProfileInt(std::string_view strValue);
