#include "CompletionScript.h"

#include "CommandLine.h"
#include "generator/model/OutputStyle.h"

#include <algorithm>

namespace
{

std::string Words(const COption& option)
{
    std::string str;
    if (option.m_pWords != nullptr)
        for (std::string_view strWord : option.m_pWords())
            str += (str.empty() ? "" : " ") + std::string(strWord);
    return str;
}

// What a branch runs for the value of its options.
std::string Action(const COption& option)
{
    // The caller has already indented the first line, so only the lines after a newline carry
    // their own twelve spaces. Each text ends in "return", which leaves the completion function
    // from inside the branch.
    switch (option.m_nCompletion)
    {
    case ValueCompletion::Nothing:
        return "# A text of the user's own.\n            return";
    case ValueCompletion::Word:
        return "COMPREPLY=($(compgen -W '" + Words(option) + "' -- \"$cur\"))\n            return";
    case ValueCompletion::WordList:
        return "_halvern_gen_list '" + Words(option) + "'\n            return";
    // _filedir fills COMPREPLY first, so the words are added with "+="; a plain assignment would
    // drop the file names.
    case ValueCompletion::File:
        // A file, or one of the words the option also takes ("none").
        if (option.m_pWords != nullptr)
            return "_filedir\n            COMPREPLY+=($(compgen -W '" + Words(option) +
                   "' -- \"$cur\"))\n            return";
        return "_filedir\n            return";
    case ValueCompletion::Stem:
        return "_halvern_gen_stem\n            return";
    case ValueCompletion::Directory:
        return "_filedir -d\n            return";
    }
    return "return";
}

std::string Replace(std::string str, std::string_view strMark, const std::string& strBy)
{
    // Only the first occurrence is replaced, and a text without the mark comes back unchanged.
    const std::size_t nAt = str.find(strMark);
    if (nAt != std::string::npos)
        str.replace(nAt, strMark.size(), strBy);
    return str;
}

} // namespace

std::string CompletionScript(std::string_view strTemplate)
{
    // One branch for the options whose values complete alike, in the order of the
    // first of them.
    std::vector<std::pair<std::string, std::string>> branches; // patterns, action
    std::string strLong;
    for (const COption& option : Options())
    {
        strLong += (strLong.empty() ? "--" : " --") + std::string(option.m_strLong);
        // A value given only after '=' is no next word to complete.
        if (option.m_strValue.empty() || option.m_bOptionalValue)
            continue;
        std::string strPattern;
        if (option.m_cShort != 0)
            strPattern = std::string("-") + option.m_cShort + " | ";
        strPattern += "--" + std::string(option.m_strLong);
        const std::string strAction = Action(option);
        auto it = std::find_if(branches.begin(), branches.end(),
                               [&](const auto& branch) { return branch.second == strAction; });
        if (it == branches.end())
            branches.emplace_back(strPattern, strAction);
        else
            it->first += " | " + strPattern;
    }
    std::string strCases;
    for (const auto& [strPatterns, strAction] : branches)
        strCases += (strCases.empty() ? "" : "\n") + std::string(8, ' ') + strPatterns + ")\n" +
                    std::string(12, ' ') + strAction + "\n            ;;";
    // The extensions a stem's files may have, longest first, so that ".hpp" is not
    // taken for ".h" plus "pp".
    std::vector<std::string_view> extensions;
    for (const char* szKey : {"header-extension", "source-extension"})
        for (std::string_view strExtension : StyleKeys()[FindStyleKey(szKey)].m_values)
            extensions.push_back(strExtension);
    std::stable_sort(extensions.begin(), extensions.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string strExtensions;
    for (std::string_view strExtension : extensions)
        strExtensions += (strExtensions.empty() ? "" : " ") + std::string(strExtension);
    return Replace(Replace(Replace(std::string(strTemplate), "@VALUE_CASES@", strCases),
                           "@LONG_OPTIONS@", strLong),
                   "@STEM_EXTENSIONS@", strExtensions);
}
