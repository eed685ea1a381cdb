/*
 * Merges the lists of the three .def files into one array sorted by id while compiling, so that
 * finding a text at run time is a binary search and two entries with one id stop the build. Texts
 * are handed out as views of the literals themselves. FormatResString gets its pattern through
 * LoadResString, so an unknown id formats to an empty string.
 */
#include "StringTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{

struct CEntry
{
    unsigned nId;
    std::string_view strText;
};

constexpr CEntry s_entries[] = {
#define HALVERN_STRING(symbol, id, text) {id, text},
#include "resources/strings/document.def"
#include "resources/strings/engine.def"
#include "resources/strings/ui.def"
#undef HALVERN_STRING
};

constexpr auto SortedEntries()
{
    std::array<CEntry, std::size(s_entries)> sorted{};
    std::copy(std::begin(s_entries), std::end(s_entries), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const CEntry& a, const CEntry& b) { return a.nId < b.nId; });
    return sorted;
}

constexpr auto s_sorted = SortedEntries();

constexpr bool IdsAreUnique()
{
    for (std::size_t i = 1; i < s_sorted.size(); ++i)
        if (s_sorted[i - 1].nId == s_sorted[i].nId)
            return false;
    return true;
}
static_assert(IdsAreUnique(), "two strings share one id");

} // namespace

std::string_view LoadResString(unsigned nId)
{
    auto it = std::lower_bound(s_sorted.begin(), s_sorted.end(), nId,
                               [](const CEntry& e, unsigned n) { return e.nId < n; });
    if (it == s_sorted.end() || it->nId != nId)
        return {};
    return it->strText;
}

std::string FormatResString(unsigned nId, std::initializer_list<std::string_view> args)
{
    const std::string_view strFormat = LoadResString(nId);
    std::string str;
    str.reserve(strFormat.size() + 64);
    for (std::size_t i = 0; i < strFormat.size(); ++i)
    {
        const char c = strFormat[i];
        // One digit counts: "%10" is argument 1 followed by "0". With two arguments "%3" stays in
        // the text as it stands. An inserted argument is not scanned again, so a "%1" inside it is
        // kept.
        if (c == '%' && i + 1 < strFormat.size() && strFormat[i + 1] >= '1' &&
            strFormat[i + 1] <= '9')
        {
            const auto nArg = static_cast<std::size_t>(strFormat[i + 1] - '1');
            if (nArg < args.size())
            {
                str += *(args.begin() + nArg);
                ++i;
                continue;
            }
        }
        str += c;
    }
    return str;
}
