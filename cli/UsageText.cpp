/*
 * Builds the whole --help text as one string: a fixed synopsis, one entry for each element of
 * Options(), then fixed examples and exit statuses. UsageText walks the options in order and hands
 * AppendOption the one before as well, so that a word list shared by neighbours is printed once.
 * AppendOption lays out the name, the help and the default, and leaves the wrapping of words to
 * AppendWords. Everything is appended to the same string and nothing is printed here.
 */
#include "CommandLine.h"

namespace
{

// The help text's layout: options from column 2, their texts from column 26, word
// lists from column 28, nothing beyond column 80.
constexpr std::size_t kTextColumn = 26;
constexpr std::size_t kWordColumn = 28;
// Only the word lists are wrapped to this width; help texts break just where they hold a line
// feed.
constexpr std::size_t kWidth = 80;

void AppendWords(std::string& strOut, const std::vector<std::string_view>& words)
{
    std::string strLine(kWordColumn, ' ');
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        std::string strWord(words[i]);
        if (i + 1 < words.size())
            strWord += ',';
        // The 1 is the blank before the word: at 70 characters a word of 9 with its comma ends at
        // 80 and stays, one of 10 starts a new line. A line still at its indent is never flushed,
        // so an overlong word gets its own line with no blank one before it.
        if (strLine.size() > kWordColumn && strLine.size() + 1 + strWord.size() > kWidth)
        {
            strOut += strLine + "\n";
            strLine.assign(kWordColumn, ' ');
        }
        if (strLine.size() > kWordColumn)
            strLine += ' ';
        strLine += strWord;
    }
    strOut += strLine + "\n";
}

// An option's words are listed unless the option before it has listed the same.
void AppendOption(std::string& strOut, const COption& option, const COption* pPrevious)
{
    // Both forms are six characters wide, so the long names line up with or without a short one.
    std::string strLine =
        option.m_cShort != 0 ? std::string("  -") + option.m_cShort + ", " : std::string(6, ' ');
    strLine += "--" + std::string(option.m_strLong);
    if (option.m_bOptionalValue)
        strLine += "[=" + std::string(option.m_strValue) + "]";
    else if (!option.m_strValue.empty())
        strLine += " " + std::string(option.m_strValue);
    // At least two blanks must part the name from its text: 24 characters still share the line, 25
    // put the text on the next.
    if (strLine.size() + 2 > kTextColumn)
    {
        strOut += strLine + "\n";
        strLine.clear();
    }
    // The words come right after a text that ends announcing them ("NAME one of:"),
    // and the default after the words.
    const bool bWords = option.m_pWords != nullptr &&
                        option.m_nCompletion != ValueCompletion::File &&
                        (pPrevious == nullptr || pPrevious->m_pWords != option.m_pWords);
    const bool bDefaultLast = bWords && option.m_strHelp.ends_with(':');
    std::string strHelp(option.m_strHelp);
    if (option.m_pDefault != nullptr && !bDefaultLast)
        strHelp += "\n(default: " + option.m_pDefault() + ")";
    std::size_t nFrom = 0;
    for (;;)
    {
        const std::size_t nBreak = strHelp.find('\n', nFrom);
        strLine.resize(kTextColumn, ' ');
        // Without a further line feed nBreak is npos, and substr stops at the end of the text.
        strLine += strHelp.substr(nFrom, nBreak - nFrom);
        strOut += strLine + "\n";
        strLine.clear();
        if (nBreak == std::string::npos)
            break;
        nFrom = nBreak + 1;
    }
    // The words beside a file name ("none" of --style) are in the option's own text.
    if (bWords)
        AppendWords(strOut, option.m_pWords());
    if (option.m_pDefault != nullptr && bDefaultLast)
        strOut += std::string(kTextColumn, ' ') + "(default: " + option.m_pDefault() + ")\n";
}

} // namespace

std::string UsageText()
{
    std::string str = R"(Usage: halvern-gen --class NAME --file STEM [options]
       halvern-gen --new-style DIR [--preset NAME]
       halvern-gen --show-style [--file STEM]
       halvern-gen --new-template DOC [--header-text FILE] [--source-text FILE]
       halvern-gen --dump-template DOC DIR

Writes the skeleton of the C++ class NAME as STEM.h and STEM.cpp (the last
component of STEM in lower case), or as the output style in effect has them:
the first .halvern-style in the header's folder or a folder above it.

)";
    const COption* pPrevious = nullptr;
    for (const COption& option : Options())
    {
        AppendOption(str, option, pPrevious);
        pPrevious = &option;
    }
    str += R"(
Examples:
  halvern-gen -c CItem -f item --print
                          print the two files of the class CItem
  halvern-gen -c CShape -b CObject --kind serial --schema 1 -f shape
                          write shape.h and shape.cpp, a serialisable class
  halvern-gen --new-template mine.tpl --header-text h.txt --source-text s.txt
                          a template document with the texts of two files

Exit status: 0 written or printed, 1 refused by a check or a declined
replacement (--diff: a file would change), 2 usage error, 3 file or memory
failure.

Full documentation: man halvern-gen
)";
    return str;
}
