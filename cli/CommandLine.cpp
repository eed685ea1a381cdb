#include "CommandLine.h"

#include "resources/StringTable.h"
#include "support/CodePage1252.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace
{

struct CFlagName
{
    std::string_view strName;
    bool CClassSpec::*pFlag;
};

constexpr CFlagName s_sections[] = {
    {"default-ctor", &CClassSpec::m_bDefaultConstructor},
    {"copy-ctor", &CClassSpec::m_bCopyConstructor},
    {"virtual-dtor", &CClassSpec::m_bVirtualDestructor},
    {"operator=", &CClassSpec::m_bOperatorAssign},
    {"public-functions", &CClassSpec::m_bPublicFunctions},
    {"virtual-public-functions", &CClassSpec::m_bVirtualPublicFunctions},
    {"implementation-functions", &CClassSpec::m_bImplementationFunctions},
    {"virtual-implementation-functions", &CClassSpec::m_bVirtualImplementationFunctions},
    {"public-data", &CClassSpec::m_bPublicData},
    {"protected-data", &CClassSpec::m_bProtectedData},
    {"private-data", &CClassSpec::m_bPrivateData},
};

struct CTypedefName
{
    std::string_view strName;
    bool CMoreOptions::*pFlag;
};

// In the order of the More dialog's "On" button, "father" first.
constexpr CTypedefName s_typedefs[] = {
    {"father", &CMoreOptions::m_bParentTypedef},
    {"global-const-ptr", &CMoreOptions::m_bGlobalConstPtr},
    {"global-const-ref", &CMoreOptions::m_bGlobalConstRef},
    {"global-ptr", &CMoreOptions::m_bGlobalPtr},
    {"global-ref", &CMoreOptions::m_bGlobalRef},
    {"local-const-ptr", &CMoreOptions::m_bLocalConstPtr},
    {"local-const-ref", &CMoreOptions::m_bLocalConstRef},
    {"local-ptr", &CMoreOptions::m_bLocalPtr},
    {"local-ref", &CMoreOptions::m_bLocalRef},
};

constexpr std::string_view s_kinds[] = {"none", "dynamic", "dyncreate", "serial"};

std::vector<std::string> SplitList(const std::string& strList)
{
    std::vector<std::string> items;
    std::size_t nFrom = 0;
    while (nFrom <= strList.size())
    {
        std::size_t nComma = strList.find(',', nFrom);
        if (nComma == std::string::npos)
            nComma = strList.size();
        if (nComma > nFrom)
            items.push_back(strList.substr(nFrom, nComma - nFrom));
        nFrom = nComma + 1;
    }
    return items;
}

std::string ApplySections(const std::string& strList, bool bValue, CClassSpec& spec)
{
    for (const std::string& strItem : SplitList(strList))
    {
        const auto* pEnd = std::end(s_sections);
        const auto* p = std::find_if(std::begin(s_sections), pEnd,
                                     [&](const CFlagName& f) { return f.strName == strItem; });
        if (p == pEnd)
            return "unknown section \"" + strItem + "\"";
        spec.*(p->pFlag) = bValue;
    }
    return {};
}

// "all" is resolved once the base class is known, as the More dialog's "On" does.
std::string ApplyTypedefs(const std::string& strList, CMoreOptions& more, bool& bAll)
{
    for (const std::string& strItem : SplitList(strList))
    {
        if (strItem == "all")
        {
            bAll = true;
            continue;
        }
        const auto* pEnd = std::end(s_typedefs);
        const auto* p = std::find_if(std::begin(s_typedefs), pEnd,
                                     [&](const CTypedefName& t) { return t.strName == strItem; });
        if (p == pEnd)
            return "unknown typedef \"" + strItem + "\"";
        more.*(p->pFlag) = true;
    }
    return {};
}

std::string Lower(std::string str)
{
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

} // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CGenCommand& cmd)
{
    bool bClass = false;
    bool bFile = false;
    bool bAllTypedefs = false;

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string strArg = args[i];
        std::string strValue;
        bool bInlineValue = false;
        if (strArg.rfind("--", 0) == 0)
        {
            if (const auto nEquals = strArg.find('=');
                nEquals != std::string::npos && strArg.compare(0, 11, "--operator=") != 0)
            {
                strValue = strArg.substr(nEquals + 1);
                strArg.resize(nEquals);
                bInlineValue = true;
            }
        }
        else if (strArg.size() > 2 && strArg[0] == '-')
        {
            strValue = strArg.substr(2);
            strArg.resize(2);
            bInlineValue = true;
        }

        auto flag = [&](bool& bTarget) -> std::string
        {
            if (bInlineValue)
                return "option " + strArg + " takes no value";
            bTarget = true;
            return {};
        };
        auto value = [&](std::string& strTarget) -> std::string
        {
            if (!bInlineValue)
            {
                if (i + 1 >= args.size())
                    return "option " + strArg + " needs a value";
                strValue = args[++i];
            }
            strTarget = strValue;
            return {};
        };

        std::string strError;
        std::string strList;
        if (strArg == "-h" || strArg == "--help")
        {
            cmd.m_nAction = CGenCommand::Help;
            return {};
        }
        else if (strArg == "--version")
        {
            cmd.m_nAction = CGenCommand::Version;
            return {};
        }
        else if (strArg == "-c" || strArg == "--class")
            strError = value(cmd.m_strClassName), bClass = true;
        else if (strArg == "-b" || strArg == "--base")
            strError = value(cmd.m_strBaseClassName);
        else if (strArg == "-f" || strArg == "--file")
            strError = value(cmd.m_strFileName), bFile = true;
        else if (strArg == "-t" || strArg == "--template")
            strError = value(cmd.m_strTemplatePath), cmd.m_bHasTemplate = true;
        else if (strArg == "--new-template")
        {
            strError = value(cmd.m_strNewTemplatePath);
            cmd.m_nAction = CGenCommand::NewTemplate;
        }
        else if (strArg == "--with" || strArg == "--without")
        {
            strError = value(strList);
            if (strError.empty())
                strError = ApplySections(strList, strArg == "--with", cmd.m_spec);
        }
        else if (strArg == "--typedef")
        {
            strError = value(strList);
            if (strError.empty())
                strError = ApplyTypedefs(strList, cmd.m_more, bAllTypedefs);
        }
        else if (strArg == "--kind")
        {
            std::string strKind;
            strError = value(strKind);
            const auto* pEnd = std::end(s_kinds);
            const auto* p = std::find(std::begin(s_kinds), pEnd, Lower(strKind));
            if (strError.empty() && p == pEnd)
                strError = "unknown kind \"" + strKind + "\" (none, dynamic, dyncreate or serial)";
            else if (strError.empty())
                cmd.m_more.m_nMfcKind = static_cast<MfcKind>(p - std::begin(s_kinds));
        }
        else if (strArg == "--schema")
            strError = value(cmd.m_strSchema);
        else if (strArg == "--no-message-map")
        {
            bool bSet = false;
            strError = flag(bSet);
            cmd.m_more.m_bMessageMap = false;
        }
        else if (strArg == "-y" || strArg == "--yes")
            strError = flag(cmd.m_bYes);
        else if (strArg == "--print")
            strError = flag(cmd.m_bPrint);
        else if (!strArg.empty() && strArg[0] == '-' && strArg != "-")
            strError = "unknown option " + strArg;
        else
            strError = "unexpected argument \"" + args[i] + "\"";
        if (!strError.empty())
            return strError;
    }

    if (cmd.m_nAction == CGenCommand::NewTemplate)
        return {};
    if (!bClass)
        return "missing --class NAME";
    if (!bFile)
        return "missing --file STEM";

    // The rules the two dialogs enforce.
    const bool bHasBase = !cmd.m_strBaseClassName.empty();
    cmd.m_more.m_bHasBase = bHasBase;
    if (bAllTypedefs)
        for (const CTypedefName& t : s_typedefs)
            if (t.pFlag != &CMoreOptions::m_bParentTypedef || bHasBase)
                cmd.m_more.*(t.pFlag) = true;
    if (!bHasBase && cmd.m_more.m_nMfcKind != MfcKind::None)
        return "--kind " + std::string(s_kinds[cmd.m_more.m_nMfcKind]) +
               " needs a base class (--base)";
    if (!bHasBase && cmd.m_more.m_bParentTypedef)
        return "--typedef father needs a base class (--base)";
    if (cmd.m_more.m_nMfcKind == MfcKind::Serial && cmd.m_strSchema.empty())
        return "--kind serial needs a schema (--schema)";
    if (cmd.m_more.m_nMfcKind != MfcKind::None)
        cmd.m_spec.m_bDefaultConstructor = true;
    return {};
}

std::string MakeClassOptions(CGenCommand& cmd)
{
    const std::pair<const char*, std::pair<const std::string*, std::string*>> texts[] = {
        {"class name", {&cmd.m_strClassName, &cmd.m_spec.m_strClassName}},
        {"base class name", {&cmd.m_strBaseClassName, &cmd.m_spec.m_strBaseClassName}},
        {"schema", {&cmd.m_strSchema, &cmd.m_more.m_strSchema}},
    };
    for (const auto& [szWhat, target] : texts)
    {
        try
        {
            *target.second = Utf8ToCp1252(*target.first);
        }
        catch (const CEncodingError& error)
        {
            return FormatResString(IDS_TEXT_CHARSET_CLI, {szWhat, *target.first, error.Describe()});
        }
    }
    // The file name is a path and stays in the file system's encoding.
    cmd.m_spec.m_strFileName = cmd.m_strFileName;
    return {};
}

std::string UsageText()
{
    return R"(Usage: halvern-gen --class NAME --file STEM [options]
       halvern-gen --new-template DOC [--yes]

Writes the skeleton of the C++ class NAME as STEM.h and STEM.cpp (the last
component of STEM in lower case).

  -c, --class NAME        name of the class (required)
  -b, --base NAME         name of the base class; default none
  -f, --file STEM         path of the two files without extension (required)
  -t, --template DOC      take the two header texts from the template document DOC;
                          default: the texts of a new document
      --with LIST         add member sections, LIST comma-separated from:
                            default-ctor, copy-ctor, virtual-dtor, operator=,
                            public-functions, virtual-public-functions,
                            implementation-functions, virtual-implementation-functions,
                            public-data, protected-data, private-data
      --without LIST      leave out those member sections
                          (default: all but public-data and private-data)
      --typedef LIST      add typedefs: father, local-const-ptr, local-const-ref,
                            local-ptr, local-ref, global-const-ptr, global-const-ref,
                            global-ptr, global-ref, or all
      --kind KIND         run-time class support: none, dynamic, dyncreate or serial;
                          default none; any other kind needs --base and adds the
                          default constructor
      --schema TEXT       serial schema, a number or a name (needed by serial)
      --no-message-map    no message map with a run-time class kind
  -y, --yes               replace existing files without asking
      --print             write nothing; print the header file's bytes, then the
                          implementation file's, to standard output
      --new-template DOC  write a new template document with the default texts
  -h, --help              show this help
      --version           show the version

Exit status: 0 written or printed, 1 refused by a check or a declined replacement,
2 usage error, 3 file or memory failure.
)";
}
