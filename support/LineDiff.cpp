#include "LineDiff.h"

// dtl includes <iostream> for printers this file does not use, and with libstdc++ that
// makes every program linking this file build the eight standard streams and their
// locale at start-up, before main, whether it ever shows a diff or not (a third of the
// instructions a plain halvern-gen run makes of its own). The one stream its printers
// name is declared as <iostream> declares it, and <iostream> itself left out.
#include <ostream>
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
namespace std
{
extern ostream cout;
} // namespace std
#endif
#include <dtl/dtl.hpp>

#include <algorithm>

namespace
{

// Builds one half of a hunk header from a count of the lines before the range, which is why a
// range with lines adds 1. Range(4, 3) gives "5,3", Range(4, 1) gives "5" and Range(4, 0) gives
// "4,0".
std::string Range(std::size_t nStart, std::size_t nCount)
{
    // A range of no lines names the line before it.
    std::string str = std::to_string(nCount == 0 ? nStart : nStart + 1);
    // The unified format lets a count of 1 be left out; a count of 0 must be written.
    if (nCount != 1)
        str += "," + std::to_string(nCount);
    return str;
}

// A line brings its own line feed, so none is added unless it is missing. Then the feed before the
// backslash ends the line itself, and the note stands on a line of its own. The test for empty
// comes first because back() on an empty view is undefined.
void AppendLine(std::string& strOut, char chMark, std::string_view strLine)
{
    strOut += chMark;
    strOut += strLine;
    if (strLine.empty() || strLine.back() != '\n')
        strOut += "\n\\ No newline at end of file\n";
}

} // namespace

std::vector<CLineStep> LineEditScript(const std::vector<std::string_view>& oldLines,
                                      const std::vector<std::string_view>& newLines)
{
    std::vector<CLineStep> steps;
    // The library wants two non-empty texts; against nothing every line is added or
    // removed.
    if (oldLines.empty() || newLines.empty())
    {
        // Only one of the two loops runs, since at least one list is empty; with both empty the
        // script is empty too. The index for the other text stays 0 and has no meaning.
        for (std::size_t i = 0; i < oldLines.size(); ++i)
            steps.push_back({CLineStep::Remove, i, 0});
        for (std::size_t i = 0; i < newLines.size(); ++i)
            steps.push_back({CLineStep::Add, 0, i});
        return steps;
    }
    // The last argument asks dtl to put removals before additions where both occur in one place.
    // The script can be read only after compose() has worked it out.
    dtl::Diff<std::string_view, std::vector<std::string_view>> diff(oldLines, newLines, true);
    diff.compose();
    const auto sequence = diff.getSes().getSequence();
    steps.reserve(sequence.size());
    // dtl numbers lines from 1 and swaps the texts when the old one is longer; the
    // indices it gives are those of the texts as passed.
    for (const auto& [line, info] : sequence)
    {
        (void)line;
        const CLineStep::Kind nKind = info.type == dtl::SES_COMMON   ? CLineStep::Keep
                                      : info.type == dtl::SES_DELETE ? CLineStep::Remove
                                                                     : CLineStep::Add;
        // An index of 0 from dtl means that the line has no place in that text. Taking 1 from it
        // would wrap to a huge std::size_t, so the field keeps its 0. Readers must look at m_nKind
        // before they use either index.
        CLineStep step{nKind, 0, 0};
        if (info.beforeIdx > 0)
            step.m_nOld = static_cast<std::size_t>(info.beforeIdx - 1);
        if (info.afterIdx > 0)
            step.m_nNew = static_cast<std::size_t>(info.afterIdx - 1);
        steps.push_back(step);
    }
    return steps;
}

// Each view includes its line feed, so joining the views gives strText back. "a\nb" gives "a\n"
// and "b", "a\n" gives one line and not a second empty one, and an empty text gives none.
std::vector<std::string_view> SplitLines(std::string_view strText)
{
    std::vector<std::string_view> lines;
    std::size_t nStart = 0;
    while (nStart < strText.size())
    {
        const std::size_t nEnd = strText.find('\n', nStart);
        const std::size_t nNext = nEnd == std::string_view::npos ? strText.size() : nEnd + 1;
        lines.push_back(strText.substr(nStart, nNext - nStart));
        nStart = nNext;
    }
    return lines;
}

namespace
{

// The lines compared by their keys where there are keys, else by themselves.
std::vector<CLineStep> EditsOf(const std::vector<std::string_view>& oldLines,
                               const std::vector<std::string_view>& newLines,
                               const CLineKeys* pKeys)
{
    if (pKeys == nullptr)
        return LineEditScript(oldLines, newLines);
    // The steps index the keys, and callers use them on the lines, so each list must have one key
    // per line in the same order. The views into pKeys are needed only until the script is made.
    const std::vector<std::string_view> oldKeys(pKeys->m_old.begin(), pKeys->m_old.end());
    const std::vector<std::string_view> newKeys(pKeys->m_new.begin(), pKeys->m_new.end());
    return LineEditScript(oldKeys, newKeys);
}

// Walks the steps with nNewLine as the number of new lines passed so far, which both Keep and Add
// move on. nNewLines must match the list the steps were made from, or the writes below would leave
// the vectors.
CLineMarks MarksOf(const std::vector<CLineStep>& edits, std::size_t nNewLines)
{
    CLineMarks marks;
    marks.m_marks.assign(nNewLines, LineMark::Same);
    // The extra entry takes lines removed at the very end, where no new line follows.
    marks.m_removedBefore.assign(nNewLines + 1, 0);
    std::size_t nNewLine = 0;
    for (std::size_t i = 0; i < edits.size();)
    {
        if (edits[i].m_nKind == CLineStep::Keep)
        {
            ++nNewLine;
            ++i;
            continue;
        }
        // A block of removed and added lines: the added ones take the removed ones'
        // places first.
        std::size_t nRemoved = 0;
        std::size_t nAdded = 0;
        for (; i < edits.size() && edits[i].m_nKind != CLineStep::Keep; ++i)
            ++(edits[i].m_nKind == CLineStep::Remove ? nRemoved : nAdded);
        for (std::size_t k = 0; k < nAdded; ++k)
            marks.m_marks[nNewLine + k] = k < nRemoved ? LineMark::Changed : LineMark::Added;
        if (nRemoved > nAdded)
            marks.m_removedBefore[nNewLine + nAdded] += nRemoved - nAdded;
        marks.m_nDiffering += std::max(nRemoved, nAdded);
        nNewLine += nAdded;
    }
    return marks;
}

} // namespace

CLineMarks MarkLines(std::string_view strOld, std::string_view strNew, const CLineKeys* pKeys)
{
    const std::vector<std::string_view> newLines = SplitLines(strNew);
    return MarksOf(EditsOf(SplitLines(strOld), newLines, pKeys), newLines.size());
}

std::string UnifiedDiff(std::string_view strOld, std::string_view strNew,
                        std::string_view strOldName, std::string_view strNewName,
                        std::size_t nContext, const CLineKeys* pKeys)
{
    if (strOld == strNew)
        return {};
    const std::vector<std::string_view> oldLines = SplitLines(strOld);
    const std::vector<std::string_view> newLines = SplitLines(strNew);
    const std::vector<CLineStep> edits = EditsOf(oldLines, newLines, pKeys);
    // Texts that differ can still come out as all kept when their keys are equal; this returns
    // before the two name lines are written, so the result is empty.
    if (std::all_of(edits.begin(), edits.end(),
                    [](const CLineStep& step) { return step.m_nKind == CLineStep::Keep; }))
        return {};

    std::string strOut =
        "--- " + std::string(strOldName) + "\n+++ " + std::string(strNewName) + "\n";
    // Each hunk runs from nContext kept lines before its first change to nContext
    // kept lines after its last; changes closer than twice the context share a hunk.
    std::size_t i = 0;
    while (i < edits.size())
    {
        while (i < edits.size() && edits[i].m_nKind == CLineStep::Keep)
            ++i;
        if (i == edits.size())
            break;
        // The subtraction is guarded because the type is unsigned: a change at step 1 with 3 lines
        // of context starts its hunk at step 0.
        std::size_t nFirst = i >= nContext ? i - nContext : 0;
        // Find where this hunk's changes end.
        std::size_t nLast = i; // one past the last change
        std::size_t j = i;
        while (j < edits.size())
        {
            if (edits[j].m_nKind != CLineStep::Keep)
            {
                nLast = ++j;
                continue;
            }
            std::size_t nRun = 0;
            while (j + nRun < edits.size() && edits[j + nRun].m_nKind == CLineStep::Keep)
                ++nRun;
            // With a context of 3, a run of 6 kept lines joins two changes in one hunk, and a run
            // of 7 splits them. As a split needs more than twice the context, the next hunk starts
            // after this one's end and no line is shown twice.
            if (j + nRun == edits.size() || nRun > 2 * nContext)
                break;
            j += nRun;
        }
        const std::size_t nEnd = std::min(edits.size(), nLast + nContext);

        // The hunk's start lines: where its first step stands in each text.
        std::size_t nOldStart = 0;
        std::size_t nNewStart = 0;
        // The starts are counted from the steps because the index of an added line in the old
        // text, or of a removed line in the new one, cannot be relied on. A kept line counts in
        // both texts.
        for (std::size_t k = 0; k < nFirst; ++k)
        {
            if (edits[k].m_nKind != CLineStep::Add)
                ++nOldStart;
            if (edits[k].m_nKind != CLineStep::Remove)
                ++nNewStart;
        }
        std::size_t nOldCount = 0;
        std::size_t nNewCount = 0;
        std::string strBody;
        for (std::size_t k = nFirst; k < nEnd; ++k)
        {
            switch (edits[k].m_nKind)
            {
            case CLineStep::Keep:
                AppendLine(strBody, ' ', oldLines[edits[k].m_nOld]);
                ++nOldCount;
                ++nNewCount;
                break;
            case CLineStep::Remove:
                AppendLine(strBody, '-', oldLines[edits[k].m_nOld]);
                ++nOldCount;
                break;
            default:
                AppendLine(strBody, '+', newLines[edits[k].m_nNew]);
                ++nNewCount;
                break;
            }
        }
        // The header needs both counts, so the body is gathered first and appended after it.
        strOut +=
            "@@ -" + Range(nOldStart, nOldCount) + " +" + Range(nNewStart, nNewCount) + " @@\n";
        strOut += strBody;
        // nEnd lies past the change found at i, so the loop moves on each time.
        i = nEnd;
    }
    return strOut;
}
