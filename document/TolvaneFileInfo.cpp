/*
 * Supplies the built-in header texts of a new document and moves a document's two texts to and
 * from an archive. The defaults are compile-time constants whose layout is checked during
 * compilation; an accessor for each turns it into a string on first use, and SetDefaults copies
 * both into the object. Serialize carries whatever the members hold at that moment.
 */
#include "TolvaneFileInfo.h"

#include "Archive.h"

#include <string_view>
#include <utility>

namespace
{

// The texts of a new document, CR LF lines: each begins with a rule of 67 slashes and
// has the date line with 29 blanks between "<Today>" and "Author:". Literals, so that a
// run that asks for them builds nothing.
constexpr std::string_view kHFileHeader =
    "///////////////////////////////////////////////////////////////////\r\n"
    "// Header File <FileName>.h\r\n"
    "// class <ClassName>\r\n"
    "//\r\n"
    "// <Today>                             Author:\r\n"
    "///////////////////////////////////////////////////////////////////\r\n";

constexpr std::string_view kCppFileHeader =
    "///////////////////////////////////////////////////////////////////\r\n"
    "// Implementation File <FileName>.cpp\r\n"
    "// class <ClassName>\r\n"
    "//\r\n"
    "// <Today>                             Author:\r\n"
    "///////////////////////////////////////////////////////////////////\r\n"
    "\r\n"
    "\r\n"
    "#include \"stdafx.h\"\r\n"
    "\r\n"
    "#include \"<FileName>.h\"\r\n"
    "\r\n"
    "\r\n"
    "#ifdef _DEBUG\r\n"
    "#undef THIS_FILE\r\n"
    "static char BASED_CODE THIS_FILE[] = __FILE__;\r\n"
    "#endif\r\n"
    "\r\n"
    "///////////////////////////////////////////////////////////////////\r\n"
    "// class <ClassName>\r\n";

// The first line without its CR LF, so that the check below counts slashes alone.
constexpr std::string_view kRule = kHFileHeader.substr(0, kHFileHeader.find('\r'));
static_assert(kRule.size() == 67 && kRule.find_first_not_of('/') == std::string_view::npos);
static_assert(kCppFileHeader.starts_with(kRule));
// Measured from the start of "<Today>": 7 characters and 29 blanks put "Author:" 36 further on.
static_assert(kHFileHeader.find("Author:") - kHFileHeader.find("<Today>") == 7 + 29 &&
              kCppFileHeader.find("Author:") - kCppFileHeader.find("<Today>") == 7 + 29);

} // namespace

void CTolvaneFileInfo::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        // Both reads go into locals: if the second throws, the first has not yet replaced its
        // member, so old and new texts never mix.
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
    // Assigning copies the shared string, so later edits of the member leave the default intact.
    m_strHFileHeader = DefaultHFileHeader();
    m_strCppFileHeader = DefaultCppFileHeader();
}

const std::string& DefaultHFileHeader()
{
    // Built once, on the first call, even if threads race for it; callers may hold the reference
    // until static destruction.
    static const std::string s_str(kHFileHeader);
    return s_str;
}

const std::string& DefaultCppFileHeader()
{
    static const std::string s_str(kCppFileHeader);
    return s_str;
}
