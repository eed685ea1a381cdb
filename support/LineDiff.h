#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Differences between two texts, line by line. A line is the bytes up to and
// including its line feed (the last line may lack one), so that a line whose end
// changed from CR LF to LF differs. The shortest edit script comes from the diff
// template library; these functions only read it.

// How a line of the new text stands against the old text.
enum class LineMark
{
    Same,    // the line is in the old text too
    Changed, // the line takes the place of a removed line
    Added,   // the line is new, with no removed line in its place
};

// The marks a gutter shows beside the new text.
struct CLineMarks
{
    // One mark per line of the new text.
    std::vector<LineMark> m_marks;
    // For each line of the new text, and once more for its end, how many lines of the
    // old text were removed just before it without a new line in their place.
    std::vector<std::size_t> m_removedBefore;
    // Changed, added and removed lines together: a changed line counts once.
    std::size_t m_nDiffering = 0;
};

// The lines of strText, each with its line end.
std::vector<std::string_view> SplitLines(std::string_view strText);

// One step of the shortest edit script from the old lines to the new ones.
struct CLineStep
{
    enum Kind
    {
        Keep,
        Remove,
        Add,
    };
    Kind m_nKind;
    std::size_t m_nOld; // the old line kept or removed
    std::size_t m_nNew; // the new line kept or added
};

// The steps in order; of a place where lines are removed and others added, the
// removed ones come first.
std::vector<CLineStep> LineEditScript(const std::vector<std::string_view>& oldLines,
                                      const std::vector<std::string_view>& newLines);

// Keys to compare the lines of two texts by, one for each line of each: lines with
// equal keys count as the same, such as lines that differ only in a date.
struct CLineKeys
{
    std::vector<std::string> m_old;
    std::vector<std::string> m_new;
};

// With pKeys, the lines are compared by their keys.
CLineMarks MarkLines(std::string_view strOld, std::string_view strNew,
                     const CLineKeys* pKeys = nullptr);

// A unified diff of strOld against strNew with nContext lines of context around each
// change: the lines "--- strOldName" and "+++ strNewName", then the hunks, each
// headed "@@ -l,n +l,n @@". A line without a line end is followed by
// "\ No newline at end of file". Empty when the texts are equal. With pKeys, the
// lines are compared by their keys, and a line kept is shown as the old text has it
// (so that the diff still applies to the old text).
std::string UnifiedDiff(std::string_view strOld, std::string_view strNew,
                        std::string_view strOldName, std::string_view strNewName,
                        std::size_t nContext = 3, const CLineKeys* pKeys = nullptr);
