#include "ProjectStandard.h"

#include "support/Ascii.h"
#include "support/UserFile.h"

#include <utility>

namespace
{

// A CMakeLists.txt larger than this is not read for its standard.
constexpr std::size_t kMaxCMakeFile = 4 * 1024 * 1024;

CppStandard StandardNamed(std::string_view strName)
{
    if (strName == "c++11")
        return CppStandard::Cpp11;
    if (strName == "c++14")
        return CppStandard::Cpp14;
    if (strName == "c++20")
        return CppStandard::Cpp20;
    if (strName == "c++23")
        return CppStandard::Cpp23;
    return CppStandard::Cpp17;
}

// The number after the first of strWord in strText that is followed, after blanks, by
// digits: "CMAKE_CXX_STANDARD 11" and "cxx_std_20" alike. Empty when there is none.
std::string NumberAfter(std::string_view strText, std::string_view strWord)
{
    for (std::size_t nAt = strText.find(strWord); nAt != std::string_view::npos;
         nAt = strText.find(strWord, nAt + 1))
    {
        std::size_t n = nAt + strWord.size();
        while (n < strText.size() && (strText[n] == ' ' || strText[n] == '\t'))
            ++n;
        std::size_t nEnd = n;
        while (nEnd < strText.size() && IsAsciiDigit(strText[nEnd]))
            ++nEnd;
        if (nEnd > n && (nEnd == strText.size() || !IsAsciiDigit(strText[nEnd])))
            return std::string(strText.substr(n, nEnd - n));
    }
    return {};
}

// The standard the CMakeLists.txt of strFolder sets, empty for none or no such file of
// the project (a link is not followed).
std::string CMakeStandard(const std::string& strFolder)
{
    const std::string strPath = strFolder + "/CMakeLists.txt";
    // Its start, when it is longer than that.
    CUserFile file = OpenUserFile(strPath, {.m_nOwners = FileOwners::Anyone});
    std::string strText;
    if (const UserFileFault nRead = ReadUserFile(file, kMaxCMakeFile, strText);
        nRead != UserFileFault::None && nRead != UserFileFault::TooLarge)
        return {};
    for (std::string_view strWord : {"CMAKE_CXX_STANDARD", "cxx_std_"})
        if (const std::string strNumber = NumberAfter(strText, strWord); !strNumber.empty())
            return StandardOfFlags({"-std=c++" + strNumber});
    return {};
}

} // namespace

std::string StandardOfFlags(const std::vector<std::string>& flags)
{
    static const std::pair<std::string_view, std::string_view> kNames[] = {
        {"11", "c++11"}, {"0x", "c++11"}, {"14", "c++14"}, {"1y", "c++14"}, {"17", "c++17"},
        {"1z", "c++17"}, {"20", "c++20"}, {"2a", "c++20"}, {"23", "c++23"}, {"2b", "c++23"},
    };
    for (const std::string& strFlag : flags)
        for (std::string_view strFront : {"-std=c++", "-std=gnu++", "/std:c++"})
            if (strFlag.starts_with(strFront))
                for (const auto& [strNumber, strValue] : kNames)
                    if (std::string_view(strFlag).substr(strFront.size()) == strNumber)
                        return std::string(strValue);
    return {};
}

CppStandard ProjectStandard(const CCompileDatabase& database, std::string_view strHeaderPath,
                            const std::string& strProjectFolder)
{
    std::string strStandard =
        StandardOfFlags(DatabaseFlagsFor(database, strHeaderPath, strProjectFolder));
    if (strStandard.empty())
        strStandard = CMakeStandard(strProjectFolder);
    return StandardNamed(strStandard);
}
