/*
 * Loads, stores and resets a document's two header templates, and builds the default texts line by
 * line. The defaults still hold their placeholders, such as <FileName> and <Today>, since nothing
 * here fills them in.
 */
#include "TolvaneFileInfo.h"

#include "Archive.h"

#include <initializer_list>
#include <utility>

namespace
{

// A line of 67 slashes, and the date line with 29 blanks before "Author:".
std::string Rule()
{
    return std::string(67, '/');
}

std::string DateLine()
{
    return "// <Today>" + std::string(29, ' ') + "Author:";
}

std::string Lines(std::initializer_list<std::string> lines)
{
    // The last line gets its CR LF too, and an empty string gives a blank line.
    std::string str;
    for (const std::string& strLine : lines)
        str += strLine + "\r\n";
    return str;
}

} // namespace

void CTolvaneFileInfo::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        // Both reads go to locals first, so an exception from the second cannot leave a new header
        // text beside an old implementation text.
        std::string strH, strCpp;
        ar >> strH >> strCpp;
        m_strHFileHeader = std::move(strH);
        m_strCppFileHeader = std::move(strCpp);
    }
    else
        ar << m_strHFileHeader << m_strCppFileHeader;
}

void CTolvaneFileInfo::SetDefaults()
{
    m_strHFileHeader = DefaultHFileHeader();
    m_strCppFileHeader = DefaultCppFileHeader();
}

const std::string& DefaultHFileHeader()
{
    // Built on the first call and shared from then on; the lines add up to 69 + 29 + 22 + 4 + 48 +
    // 69 = 241 bytes.
    static const std::string s_str = Lines({
        Rule(),
        "// Header File <FileName>.h",
        "// class <ClassName>",
        "//",
        DateLine(),
        Rule(),
    });
    return s_str;
}

const std::string& DefaultCppFileHeader()
{
    static const std::string s_str = Lines({
        Rule(),
        "// Implementation File <FileName>.cpp",
        "// class <ClassName>",
        "//",
        DateLine(),
        Rule(),
        "",
        "",
        "#include \"stdafx.h\"",
        "",
        "#include \"<FileName>.h\"",
        "",
        "",
        "#ifdef _DEBUG",
        "#undef THIS_FILE",
        "static char BASED_CODE THIS_FILE[] = __FILE__;",
        "#endif",
        "",
        Rule(),
        "// class <ClassName>",
    });
    return s_str;
}
