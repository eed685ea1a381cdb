/*
 * Checks the text of generated class headers and implementations down to the CR LF line ends. A
 * test builds a class spec and a set of options, passes them through WriteHeaderBody or
 * WriteImplementationBody into a writer that gathers the output, and examines the resulting
 * string. Comparisons of the whole text pin the layout with options at their defaults, off or on,
 * while searches for a run of lines pin what single options change. Expected lists are joined from
 * shared blocks, so a change to a common block affects several tests at once.
 */
#include "TestSupport.h"
#include "generator/engine/HeaderBody.h"
#include "generator/engine/ImplementationBody.h"

#include <gtest/gtest.h>

namespace
{

class CCollector : public CTextWriter
{
public:
    std::string m_strText;
    int m_nWrites = 0;
    void Write(std::string_view strText) override
    {
        // Appending makes the result independent of how many writes the body arrives in.
        m_strText += strText;
        ++m_nWrites;
    }
};

// Passes no style, so the tests that go through here pin the layout WriteHeaderBody gives when the
// caller names none; the plain skeleton test calls it directly instead.
std::string Header(const CClassSpec& spec, const CMoreOptions& more)
{
    CCollector out;
    WriteHeaderBody(out, spec, more);
    return out.m_strText;
}

std::string Implementation(const CClassSpec& spec, const CMoreOptions& more)
{
    CCollector out;
    WriteImplementationBody(out, spec, more);
    return out.m_strText;
}

// Sets the two names and leaves the section flags at their defaults, which the tests named
// Defaults rely on. An empty szBase stands for a class without a base.
CClassSpec Spec(const char* szClass, const char* szBase)
{
    CClassSpec spec;
    spec.m_strClassName = szClass;
    spec.m_strBaseClassName = szBase;
    return spec;
}

// Clears the flags through the member pointers in kSectionFlags, so a flag added to that table is
// switched off here too. Options in CMoreOptions, the message map among them, are not touched.
CClassSpec AllOff(const char* szClass, const char* szBase)
{
    CClassSpec spec = Spec(szClass, szBase);
    for (const auto& flag : kSectionFlags)
        spec.*(flag.m_pFlag) = false;
    return spec;
}

// Every member flag, typedef, Serial with schema 1, message map.
void AllOn(CClassSpec& spec, CMoreOptions& more)
{
    // Only these two data sections need switching on: the expected default header already shows
    // the other sections. The message map likewise stays at its default, which is on but takes
    // effect only with a framework kind.
    spec.m_bPublicData = spec.m_bPrivateData = true;
    more.m_bHasBase = true;
    for (const auto& flag : kTypedefFlags)
        more.*(flag.m_pFlag) = true;
    more.m_nMfcKind = MfcKind::Serial;
    more.m_strSchema = "1";
}

// The run from the constructors to the virtual operations, as a header has it with these sections
// at their defaults. The class name is written out, so it fits only tests whose class is CFoo.
const std::vector<std::string> kFooSpecialMembers = {
    "public:",        "// Constructors:",       "\tCFoo ();", "\tCFoo (const CFoo& T);",
    "// Destructor:", "\tvirtual ~CFoo ();",    "public:",    "\tCFoo& operator= (const CFoo& T);",
    "// Operations:", "// Virtual operations:",
};

// Joins the blocks in the order given into one flat list, so fixed blocks and lines particular to
// a test can be mixed before CrLfLines turns them into text.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The four member definitions with their headings; "CFoo" gives "CFoo::CFoo(const CFoo& T)" for
// the copy constructor. No rule closes the block, because what follows differs: the defaults end
// in a star rule, Serial opens its section with one, and DynCreate puts its macro directly after
// the last brace.
std::vector<std::string> ImplementationMembers(const std::string& strClass)
{
    return {kStarRule,
            "// Constructor",
            strClass + "::" + strClass + "()",
            "{",
            "}",
            kStarRule,
            "// Copy Constructor",
            strClass + "::" + strClass + "(const " + strClass + "& T)",
            "{",
            "}",
            kStarRule,
            "// Destructor",
            strClass + "::~" + strClass + "()",
            "{",
            "}",
            kStarRule,
            "// operator=",
            strClass + "& " + strClass + "::operator=(const " + strClass + "& T)",
            "{",
            "       return *this;",
            "}"};
}

} // namespace

TEST(HeaderBody, DefaultsWithABaseClass)
{
    const std::string strExpected = CrLfLines(Concat({
        {"#ifndef __CFoo_H", "#define __CFoo_H", "", kSlashRule77, "// class CFoo",
         "class CFoo : public CObject", "{"},
        kFooSpecialMembers,
        {"protected:", "// Implementation:", "// Virtual implementation:", "protected:",
         "// Members:", "", "};", "", kSlashRule77, "#endif // __CFoo_H", "", ""},
    }));
    EXPECT_EQ(Header(Spec("CFoo", "CObject"), CMoreOptions()), strExpected);
}

TEST(HeaderBody, EverythingOffWithoutABaseClass)
{
    // The destructor is declared even with the section flags off, but loses its "virtual". The
    // second "public:" also stays although the assignment operator it introduces is gone.
    const std::string strExpected =
        CrLfLines({"#ifndef __CBar_H", "#define __CBar_H", "", kSlashRule77, "// class CBar",
                   "class CBar", "{", "public:", "// Destructor:", "\t~CBar ();", "public:", "",
                   "};", "", kSlashRule77, "#endif // __CBar_H", "", ""});
    CMoreOptions more;
    more.m_bMessageMap = false;
    EXPECT_EQ(Header(AllOff("CBar", ""), more), strExpected);
}

TEST(HeaderBody, EverythingOnWithSerial)
{
    CClassSpec spec = Spec("CFoo", "CObject");
    CMoreOptions more;
    AllOn(spec, more);
    // Typedefs land in two places: those named after THIS and PARENT inside the class under
    // "private:", and those carrying the class name after the closing brace. The message map comes
    // last in the class and brings its own "protected:".
    const std::string strExpected = CrLfLines(Concat({
        {"#ifndef __CFoo_H", "#define __CFoo_H", "", kSlashRule77, "// class CFoo",
         "class CFoo : public CObject", "{"},
        kFooSpecialMembers,
        {"public:",
         "// Public Members:",
         "protected:",
         "// Implementation:",
         "// Virtual implementation:",
         "\tDECLARE_SERIAL(CFoo)",
         "\tenum { SERIAL_SCEME = 1 };",
         "\tvirtual void Serialize( CArchive& ar );",
         "protected:",
         "// Members:",
         "private:",
         "// Members:",
         "private:",
         "\ttypedef CObject PARENT;",
         "\ttypedef const CFoo* \tPCTHIS;",
         "\ttypedef const CFoo& \tRCTHIS;",
         "\ttypedef CFoo*       \tPTHIS;",
         "\ttypedef CFoo&       \tRTHIS;",
         "protected:",
         "\t// Generated message map functions",
         "\t//{{AFX_MSG(CFoo)",
         "\t//}}AFX_MSG",
         "\tDECLARE_MESSAGE_MAP()",
         "",
         "};",
         "",
         "typedef const CFoo* \tPCCFoo;",
         "typedef const CFoo& \tRCCFoo;",
         "typedef CFoo*       \tPCFoo;",
         "typedef CFoo&       \tRCFoo;",
         kSlashRule77,
         "#endif // __CFoo_H",
         "",
         ""},
    }));
    EXPECT_EQ(Header(spec, more), strExpected);
}

// With both implementation sections off, nothing before the macro has opened protected access, so
// the macro must write that line itself. The message map then writes another, even though the
// access has not changed.
TEST(HeaderBody, FrameworkDeclarationCarriesItsOwnAccessLineWithoutImplementation)
{
    CClassSpec spec = Spec("CMyView", "CView");
    spec.m_bImplementationFunctions = spec.m_bVirtualImplementationFunctions = false;
    spec.m_bProtectedData = false;
    CMoreOptions more;
    more.m_nMfcKind = MfcKind::DynCreate;
    more.m_bHasBase = true;
    // The run reaches from the operations headings to the end of the class, so a section slipping
    // in between would break the match.
    const std::string strExpected = CrLfLines(
        {"// Operations:", "// Virtual operations:", "protected:", "\tDECLARE_DYNCREATE(CMyView)",
         "protected:", "\t// Generated message map functions", "\t//{{AFX_MSG(CMyView)",
         "\t//}}AFX_MSG", "\tDECLARE_MESSAGE_MAP()", "", "};"});
    EXPECT_NE(Header(spec, more).find(strExpected), std::string::npos) << Header(spec, more);
}

// Pieces of the header that depend on one option, each checked where it shows.
TEST(HeaderBody, OptionCombinations)
{
    struct CCase
    {
        const char* szName;
        // A plain function pointer is enough because the lambdas capture nothing. Each one changes
        // only what its case is about, starting from the default CFoo.
        void (*pSetUp)(CClassSpec&, CMoreOptions&);
        std::string strPresent; // a run of lines that must stand in the header
        std::string strAbsent;  // a text that must not
    };
    const CCase cases[] = {
        {"PARENT without has-base writes no typedef section",
         [](CClassSpec&, CMoreOptions& m) { m.m_bParentTypedef = true; }, "", "private:"},
        {"serial with empty schema writes the variable",
         [](CClassSpec&, CMoreOptions& m) { m.m_nMfcKind = MfcKind::Serial; },
         "\tenum { SERIAL_SCEME = <Schema> };\r\n", ""},
        {"schema is not rescanned",
         [](CClassSpec&, CMoreOptions& m)
         {
             m.m_nMfcKind = MfcKind::Serial;
             // The value looks like a variable itself. It must come out as it is, not as CFoo,
             // which shows that inserted text is not expanded again.
             m.m_strSchema = "<ClassName>";
         },
         "\tenum { SERIAL_SCEME = <ClassName> };\r\n", ""},
        {"kind none writes no message map", [](CClassSpec&, CMoreOptions&) {}, "",
         "DECLARE_MESSAGE_MAP"},
        {"message map off with a kind",
         [](CClassSpec&, CMoreOptions& m)
         {
             m.m_nMfcKind = MfcKind::Dynamic;
             m.m_bMessageMap = false;
         },
         "// Virtual implementation:\r\n\tDECLARE_DYNAMIC(CFoo)\r\nprotected:\r\n// Members:\r\n",
         "AFX_MSG"},
        {"one implementation flag gives one access line",
         [](CClassSpec& s, CMoreOptions& m)
         {
             s.m_bImplementationFunctions = false;
             s.m_bProtectedData = false;
             m.m_nMfcKind = MfcKind::Dynamic;
             m.m_bMessageMap = false;
         },
         "// Virtual operations:\r\nprotected:\r\n// Virtual implementation:\r\n"
         "\tDECLARE_DYNAMIC(CFoo)\r\n\r\n};",
         ""},
        {"copy constructor alone keeps the constructors heading",
         [](CClassSpec& s, CMoreOptions&) { s.m_bDefaultConstructor = false; },
         "public:\r\n// Constructors:\r\n\tCFoo (const CFoo& T);\r\n// Destructor:\r\n",
         "\tCFoo ();"},
        {"one global typedef", [](CClassSpec&, CMoreOptions& m) { m.m_bGlobalRef = true; },
         "\r\n};\r\n\r\ntypedef CFoo&       \tRCFoo;\r\n" + kSlashRule77 + "\r\n", "PCFoo"},
    };
    for (const CCase& c : cases)
    {
        CClassSpec spec = Spec("CFoo", "CObject");
        CMoreOptions more;
        c.pSetUp(spec, more);
        const std::string strHeader = Header(spec, more);
        // An empty strPresent is found at position 0, so cases that only forbid a text pass this
        // check.
        EXPECT_NE(strHeader.find(c.strPresent), std::string::npos) << c.szName << "\n" << strHeader;
        // An empty strAbsent would be found at position 0 as well and fail the case, hence the
        // guard.
        if (!c.strAbsent.empty())
        {
            EXPECT_EQ(strHeader.find(c.strAbsent), std::string::npos) << c.szName << "\n"
                                                                      << strHeader;
        }
    }

    CClassSpec spec = Spec("CFoo", "");
    CMoreOptions more;
    more.m_bParentTypedef = more.m_bHasBase = true;
    EXPECT_NE(Header(spec, more).find("private:\r\n\ttypedef <ParentClassName> PARENT;\r\n"),
              std::string::npos);
}

// The plain skeleton writes an access line only where the access changes: a section
// that writes nothing (the implementation functions' protected) does not make the
// public overrides after the public special members repeat "public:".
TEST(HeaderBody, PlainSkeletonWritesAnAccessLineWhereTheAccessChanges)
{
    COutputStyle style;
    style.m_nMembers = MemberStyle::Modern;
    style.m_nSkeleton = SkeletonForm::Plain;
    CVirtualFunction run;
    run.m_strName = "run";
    run.m_strResultType = run.m_strResultSpelling = "void";
    // A copy of run, so the two differ only in name and access.
    CVirtualFunction check = run;
    check.m_strName = "check";
    check.m_nAccess = MemberAccess::Protected;
    const struct
    {
        const char* szName;
        std::vector<CVirtualFunction> overrides;
        std::string strBody; // from the destructor on
    } cases[] = {
        {"public overrides after the public members",
         {run},
         "\t~CFoo() override = default;\r\n"
         "\tCFoo& operator=(const CFoo& other) = default;\r\n"
         "\tCFoo& operator=(CFoo&& other) noexcept = default;\r\n"
         "\r\n\tvoid run() override;\r\n};"},
        {"protected overrides, then public ones",
         {check, run},
         "\tCFoo& operator=(CFoo&& other) noexcept = default;\r\n"
         "\r\n\tvoid run() override;\r\n"
         "\r\nprotected:\r\n\tvoid check() override;\r\n};"},
    };
    for (const auto& c : cases)
    {
        CClassSpec spec = Spec("CFoo", "CBase");
        CMoreOptions more;
        more.m_bHasBase = true;
        more.m_overrides = c.overrides;
        CCollector out;
        WriteHeaderBody(out, spec, more, style);
        EXPECT_NE(out.m_strText.find(c.strBody), std::string::npos) << c.szName << "\n"
                                                                    << out.m_strText;
        // The first and the last "public:" being at the same place means the line is not repeated.
        EXPECT_EQ(out.m_strText.find("public:"), out.m_strText.rfind("public:")) << c.szName;
    }
}

TEST(HeaderBody, GuardKeepsTheClassNamesCase)
{
    const std::string strHeader = Header(Spec("my_Class2", ""), CMoreOptions());
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(strHeader.rfind("#ifndef __my_Class2_H\r\n#define __my_Class2_H\r\n", 0), 0u);
    EXPECT_NE(strHeader.find("#endif // __my_Class2_H\r\n\r\n\r\n"), std::string::npos);
}

TEST(ImplementationBody, Defaults)
{
    const std::string strExpected = CrLfLines(Concat({ImplementationMembers("CFoo"), {kStarRule}}));
    EXPECT_EQ(Implementation(Spec("CFoo", "CObject"), CMoreOptions()), strExpected);
}

TEST(ImplementationBody, EverythingOff)
{
    CMoreOptions more;
    // Without a framework kind the schema must leave no trace, and neither must the message map,
    // whose option is still at its default here.
    more.m_strSchema = "7";
    EXPECT_EQ(Implementation(AllOff("CBar", ""), more),
              CrLfLines({kStarRule, "// Destructor", "CBar::~CBar()", "{", "}", kStarRule}));
}

TEST(ImplementationBody, SerialWithMessageMap)
{
    CClassSpec spec = Spec("CFoo", "CObject");
    CMoreOptions more;
    AllOn(spec, more);
    // Set after AllOn, which would overwrite it with "1". The implementation refers to the schema
    // through the SERIAL_SCEME enumerator that the header declares, so the value itself must not
    // appear.
    more.m_strSchema = "SCHEMA_NEVER_WRITTEN";
    const std::string strExpected = CrLfLines(Concat({
        ImplementationMembers("CFoo"),
        {kStarRule, "// Serialization of class CFoo", "IMPLEMENT_SERIAL(CFoo,CObject,SERIAL_SCEME)",
         "", "void CFoo::Serialize( CArchive& ar )", "{", "\tif (ar.IsStoring())", "\t\t{", "\t\t}",
         "\telse", "\t\t{", "\t\t}", "}", kStarRule, "BEGIN_MESSAGE_MAP(CFoo, CObject)",
         "\t//{{AFX_MSG_MAP(CFoo)", "\t//}}AFX_MSG_MAP", "END_MESSAGE_MAP()"},
    }));
    EXPECT_EQ(Implementation(spec, more), strExpected);
}

TEST(ImplementationBody, DynCreateWithMessageMap)
{
    CMoreOptions more;
    more.m_nMfcKind = MfcKind::DynCreate;
    // Unlike the Serial section, the macro has no rule or heading before it, and no star rule
    // follows the message map.
    const std::string strExpected = CrLfLines(Concat({
        ImplementationMembers("CMyView"),
        {"IMPLEMENT_DYNCREATE(CMyView,CView)", "", kStarRule, "BEGIN_MESSAGE_MAP(CMyView, CView)",
         "\t//{{AFX_MSG_MAP(CMyView)", "\t//}}AFX_MSG_MAP", "END_MESSAGE_MAP()"},
    }));
    EXPECT_EQ(Implementation(Spec("CMyView", "CView"), more), strExpected);
}

TEST(ImplementationBody, EmptyBaseNameLeavesItsVariable)
{
    CMoreOptions more;
    more.m_nMfcKind = MfcKind::Dynamic;
    const std::string strBody = Implementation(Spec("CFoo", ""), more);
    // As with the schema, an empty base name leaves the variable standing, here in both macros
    // that take the base class.
    EXPECT_NE(strBody.find("IMPLEMENT_DYNAMIC(CFoo,<ParentClassName>)\r\n\r\n" + kStarRule),
              std::string::npos);
    EXPECT_NE(strBody.find("BEGIN_MESSAGE_MAP(CFoo, <ParentClassName>)\r\n"), std::string::npos);
    // The destructor definition never says virtual; that belongs to the header.
    EXPECT_EQ(strBody.find("virtual"), std::string::npos);
}
