/*
 * Checks how the virtual functions of a base class are listed and how override code is made from
 * such a list. One group of tests writes small headers into a temporary folder, has
 * FindVirtualFunctions parse them, directly or through the cache, and compares keys, types and
 * error texts. Another builds CVirtualFunction values by hand and compares the exact text of the
 * serializer's and generator's results, so it needs no header. Key() ties the parts together: the
 * name with its parameter types is what tests look functions up by and what SelectOverrides
 * accepts as a choice. Tests that depend on libclang, root or Qt skip themselves where these are
 * absent.
 */
#include "generator/project/VirtualFunctions.h"
#include "TestSupport.h"
#include "generator/engine/OverrideBody.h"
#include "generator/project/LibClang.h"
#include "generator/project/VirtualsCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A project's own interface: pure and non-pure functions in a namespace, a base of a
// base, an override in the nearer class, final ones, qualifiers, a template and the
// functions moc writes.
constexpr const char* kShapes = R"(#pragma once
#include <string>
#include <vector>
namespace geo {
struct Canvas {};
namespace detail { struct Pen {}; }
class Root {
public:
    virtual ~Root() = default;
    virtual void draw(Canvas& canvas) const = 0;
    virtual std::string name() const { return {}; }
    virtual void sealed() final {}
    virtual void stroke(const detail::Pen& pen, int width = 2) {}
    virtual std::vector<Canvas> all() && noexcept { return {}; }
    virtual const Canvas& current() const = 0;
    virtual void take(Canvas&& canvas, int) {}
    virtual const void* metaObject() const { return nullptr; }
protected:
    virtual void hook(Canvas* canvas) {}
private:
    virtual void secret() {}
};
class Shape : public Root {
public:
    void draw(Canvas& canvas) const override {}
    virtual double area() const = 0;
    virtual void later() {}
    virtual void later(int times) {}
};
class Sealed : public Shape { public: void later() final {} };
using ShapeAlias = Shape;
template <class T> struct Holder { virtual ~Holder() = default; virtual T get() const = 0; };
}
)";

// The loader's error text is dropped: a null result is enough for the callers, which skip instead
// of failing.
bool HaveLibClang()
{
    std::string strError;
    return LoadLibClang(strError) != nullptr;
}

// GoogleTest builds a new fixture object for every test, so one that rewrites shapes.h or adds
// headers to m_dir does not disturb the others.
class VirtualFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so shapes.h is not written, and GoogleTest then
        // leaves out the test's body.
        if (!HaveLibClang())
            GTEST_SKIP() << "libclang (libclang1-14) is not installed";
        WriteFile(m_dir / "shapes.h", kShapes);
    }

    // Queries shapes.h with no compiler flags and with the temporary folder as the project, which
    // makes shapes.h a file of the project. Tests that need another header or flags build the
    // query themselves.
    CVirtualsResult Find(const std::string& strBase)
    {
        return FindVirtualFunctions({m_dir / "shapes.h", strBase, {}, {}, m_dir.Path()});
    }

    CTempDir m_dir;
};

// Reduces a result to strings that can be compared in one step and read in a failure. The suffix "
// pure" makes a wrong m_bPure show up as a wrong key.
std::vector<std::string> Keys(const CVirtualsResult& result)
{
    std::vector<std::string> keys;
    for (const CVirtualFunction& function : result.m_functions)
        keys.push_back(function.Key() + (function.m_bPure ? " pure" : ""));
    return keys;
}

} // namespace

TEST_F(VirtualFunctionsTest, ListsEachFunctionOnceNearestFirstWithoutFinalAndMocOnes)
{
    // The order is part of the expectation: functions of the nearest class first, then those of
    // its bases. draw is declared in Root and overridden in Shape, so it appears once, at Shape's
    // place and no longer pure. Destructors, sealed() and metaObject() are absent. For geo::Sealed
    // the final later() is gone while later(int) stays, because the two are told apart by their
    // parameters.
    struct
    {
        const char* m_szBase;
        // The alias row is filled by a real Find while the table is built, so it says only that
        // alias and class give the same list; the geo::Shape row pins what that list is.
        std::vector<std::string> m_keys;
    } const cases[] = {
        {"geo::Shape",
         {"draw(geo::Canvas &)", "area() pure", "later()", "later(int)", "name()",
          "stroke(const detail::Pen &, int)", "all()", "current() pure",
          "take(geo::Canvas &&, int)", "hook(geo::Canvas *)", "secret()"}},
        // A final override hides the function from every class further down.
        {"geo::Sealed",
         {"draw(geo::Canvas &)", "area() pure", "later(int)", "name()",
          "stroke(const detail::Pen &, int)", "all()", "current() pure",
          "take(geo::Canvas &&, int)", "hook(geo::Canvas *)", "secret()"}},
        {"geo::ShapeAlias", Keys(Find("geo::Shape"))},
        {"geo::Holder<geo::Canvas>", {"get() pure"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_szBase);
        const CVirtualsResult result = Find(c.m_szBase);
        EXPECT_EQ(result.m_strError, "");
        EXPECT_EQ(Keys(result), c.m_keys);
    }
}

TEST_F(VirtualFunctionsTest, SpellsTypesForAnyNamespaceAndKeepsQualifiersAndAccess)
{
    const CVirtualsResult result = Find("geo::Shape");
    ASSERT_EQ(result.m_strError, "");
    // Returns a copy of the function with that key. A missing key is recorded as a failure and
    // gives an empty function, so a later m_params.at(0) throws and ends the test instead of
    // reading past the end.
    auto function = [&](const std::string& strKey)
    {
        for (const CVirtualFunction& f : result.m_functions)
            if (f.Key() == strKey)
                return f;
        ADD_FAILURE() << strKey;
        return CVirtualFunction{};
    };
    const CVirtualFunction stroke = function("stroke(const detail::Pen &, int)");
    // The parameter has two spellings. The key keeps detail::Pen, which resolves inside geo, while
    // m_strType carries the full geo::detail::Pen and so can be written in any namespace.
    EXPECT_EQ(stroke.m_params.at(0).m_strType, "const geo::detail::Pen &");
    EXPECT_EQ(stroke.m_params.at(0).m_strName, "pen");
    EXPECT_EQ(stroke.m_strClass, "geo::Root");
    // The default argument is left out: the header's "int width = 2" becomes "int width".
    EXPECT_EQ(stroke.Declaration(), "void stroke(const detail::Pen &pen, int width)");
    const CVirtualFunction all = function("all()");
    // Names inside template arguments are completed too: the header says std::vector<Canvas>.
    EXPECT_EQ(all.m_strResultType, "std::vector<geo::Canvas>");
    EXPECT_EQ(all.Qualifiers(), " && noexcept");
    EXPECT_EQ(function("hook(geo::Canvas *)").m_nAccess, MemberAccess::Protected);
    EXPECT_EQ(function("secret()").m_nAccess, MemberAccess::Private);
    // The class given is the nearest one that declares the function: draw belongs to Shape, which
    // overrides it, while stroke above is still Root's.
    EXPECT_EQ(function("draw(geo::Canvas &)").m_strClass, "geo::Shape");
    // The result type is written in the header as T, and the argument of the named specialization
    // takes its place.
    EXPECT_EQ(Find("geo::Holder<geo::Canvas>").m_functions.at(0).m_strResultType, "geo::Canvas");
}

TEST_F(VirtualFunctionsTest, SaysWhatIsWrong)
{
    // These files must exist before the table's queries run. none.h is not written on purpose: it
    // stands for a header that does not exist.
    WriteFile(m_dir / "broken.h", "class Broken { virtual void f( };\n");
    // The sandbox reads no device, and no message quotes a file outside the project.
    CTempDir outside;
    WriteFile(outside / "token", "TOKEN_hunter2\n");
    WriteFile(m_dir / "zero.h", "#pragma once\n#include \"/dev/zero\"\nclass Zero {};\n");
    WriteFile(m_dir / "secret.h", "#include \"" + outside / "token" + "\"\nclass Secret {};\n");
    struct
    {
        std::string m_strHeader, m_strBase, m_strError;
    } const cases[] = {
        {m_dir / "shapes.h", "geo::Missing",
         "geo::Missing is no class defined in " + m_dir / "shapes.h"},
        {m_dir / "broken.h", "Broken", m_dir / "broken.h" + ":1: error: "},
        {m_dir / "none.h", "X", m_dir / "none.h"},
        {m_dir / "zero.h", "Zero", m_dir / "zero.h" + ":2: /dev/zero is a device: not read"},
        {m_dir / "secret.h", "Secret",
         outside / "token" + ":1: an error in a file outside the project (not shown)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_strHeader + " " + c.m_strBase);
        const CVirtualsResult result =
            FindVirtualFunctions({c.m_strHeader, c.m_strBase, {}, {}, m_dir.Path()});
        // No expected part is empty, so a query that wrongly succeeds with an empty error fails
        // here as well.
        EXPECT_NE(result.m_strError.find(c.m_strError), std::string::npos) << result.m_strError;
        // Holds for every row, though only secret.h includes that file: the message may give the
        // place of the error but not the text found there.
        EXPECT_EQ(result.m_strError.find("hunter2"), std::string::npos) << result.m_strError;
        EXPECT_TRUE(result.m_functions.empty());
    }
}

// How the parse's child ends, whatever it is: the answer, or a line that says why not,
// within the time limit.
TEST(VirtualFunctionsChildTest, SaysHowTheParseEndedWithinItsTime)
{
    const struct
    {
        const char* szWhat;
        ParseFunction fnParse;
        std::string m_strError;
    } cases[] = {
        {"answers",
         [](const CVirtualsQuery&)
         {
             CVirtualsResult result;
             result.m_functions.resize(1);
             result.m_functions[0].m_strName = "area";
             return result;
         },
         ""},
        {"closes its output and hangs",
         [](const CVirtualsQuery&)
         {
             // Closing the output first matters: the reader sees the end of the output while the
             // child is still alive, and the time limit has to hold in that state too. pause()
             // then sleeps until a signal arrives.
             close(STDOUT_FILENO);
             pause();
             return CVirtualsResult{};
         },
         "parsing base.h took over 1 s: stopped"},
        {"is killed",
         [](const CVirtualsQuery&)
         {
             // SIGKILL cannot be caught, so the child leaves no answer of its own, and the message
             // has to come from how the process ended.
             raise(SIGKILL);
             return CVirtualsResult{};
         },
         "libclang stopped while parsing base.h (Killed)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // The steady clock is used because setting the system time cannot move it. The limit
        // passed below is 1 second, and the 10 allowed here leave room for a slow machine while
        // still catching a call that waits for the hanging child.
        const auto tStart = std::chrono::steady_clock::now();
        const CVirtualsResult result =
            FindVirtualFunctions({"base.h", "Base", {}, {}, {}}, 1, c.fnParse);
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(10));
        EXPECT_EQ(result.m_strError, c.m_strError);
        // The answering parse returns one function, and an ending with an error must return none,
        // so no partial list comes with a message.
        EXPECT_EQ(result.m_functions.size(), c.m_strError.empty() ? 1U : 0U);
    }
}

TEST_F(VirtualFunctionsTest, CacheAnswersTheSecondLookAndNoticesAChangedHeader)
{
    CTempDir cache;
    // The same query is used for every look at geo::Shape, so what changes between the calls is
    // the header, not the question.
    const CVirtualsQuery query{m_dir / "shapes.h", "geo::Shape", {}, {}, m_dir.Path()};
    const CVirtualsResult first = FindVirtualFunctionsCached(query, cache.Path().string());
    ASSERT_EQ(first.m_strError, "");
    // An assertion rather than an expectation, since front() below needs a name to be there.
    ASSERT_EQ(DirectoryNames(cache.Path()).size(), 1u);

    // An entry is used only while the header is as it was: a forged one is not taken
    // for another header's, and a header of another size is parsed again.
    const std::string strEntry = (cache.Path() / DirectoryNames(cache.Path()).front()).string();
    EXPECT_EQ(FindVirtualFunctionsCached(query, cache.Path().string()).m_functions,
              first.m_functions);
    // Appending a class changes the size of the header. geo::Extra exists only in the new text, so
    // finding it shows that the changed header was parsed.
    WriteFile(m_dir / "shapes.h",
              std::string(kShapes) +
                  "namespace geo { class Extra : public Shape { virtual void extra(); }; }\n");
    EXPECT_EQ(
        Keys(FindVirtualFunctionsCached({m_dir / "shapes.h", "geo::Extra", {}, {}, m_dir.Path()},
                                        cache.Path().string()))
            .front(),
        "extra()");
    // The added class leaves Shape as it was, so the list must equal the first one even though the
    // header around it has changed.
    EXPECT_EQ(FindVirtualFunctionsCached(query, cache.Path().string()).m_functions,
              first.m_functions);
    EXPECT_TRUE(ReadFile(strEntry).starts_with("key\t"));
}

// The flags are part of what an entry is the list of: a macro that adds a function is
// not answered from the entry made without it. An entry or a cache folder of another
// account is never read, whatever it claims; the header is parsed instead.
TEST_F(VirtualFunctionsTest, CacheEntriesAreTheFlagsOwnAndTheAccountsOwn)
{
    // A bare number is enough: lchown and chown take any id, whether or not an account with it
    // exists. It has to differ from the id the test runs under, which is root's 0 where it is
    // used.
    constexpr uid_t kOtherAccount = 4343;
    WriteFile(m_dir / "flagged.h", "struct Base {\n    virtual ~Base();\n    virtual void run();\n"
                                   "#ifdef GEO_EXTRA\n    virtual void extra();\n#endif\n};\n");
    // The two queries differ in their flags alone. Against one header and one cache folder they
    // must give different lists and, as checked below, leave two entries.
    const CVirtualsQuery plain{m_dir / "flagged.h", "Base", {}, {}, m_dir.Path()};
    const CVirtualsQuery flagged{m_dir / "flagged.h", "Base", {"-DGEO_EXTRA"}, {}, m_dir.Path()};
    CTempDir cache;
    const std::string strCache = cache.Path().string();
    EXPECT_EQ(Keys(FindVirtualFunctionsCached(plain, strCache)),
              (std::vector<std::string>{"run()"}));
    EXPECT_EQ(Keys(FindVirtualFunctionsCached(flagged, strCache)),
              (std::vector<std::string>{"run()", "extra()"}));
    ASSERT_EQ(DirectoryNames(cache.Path()).size(), 2u);

    // Each entry made to claim another list, then given to another account.
    CVirtualsResult planted;
    // A function that flagged.h does not declare, so its appearance in a result shows that the
    // list came from an entry and not from a parse.
    planted.m_functions.push_back(
        {"planted", "void", "void", {}, "Base", MemberAccess::Public, false, false, "", false});
    for (const std::string& strName : DirectoryNames(cache.Path()))
    {
        const std::string strEntry = cache / strName;
        const std::string strText = ReadFile(strEntry);
        // Keeps the first line, newline included, and replaces the rest with the planted list. The
        // first line holds the entry's key, so the entry still matches its query and differs only
        // in the answer.
        WriteFile(strEntry, strText.substr(0, strText.find('\n') + 1) + SerializeVirtuals(planted));
    }
    // The control for the checks that follow: the planted list is readable and does get used while
    // the account owns it. Without this, a refusal later on could just as well come from an entry
    // in a bad form.
    ASSERT_EQ(Keys(FindVirtualFunctionsCached(plain, strCache)),
              (std::vector<std::string>{"planted()"}))
        << "a forged entry of the account's own is its own to trust";
    // The skip comes this late so that the checks above, which need no privileges, run under any
    // account.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another account";
    // lchown changes the named entry itself and would not follow a symbolic link.
    for (const std::string& strName : DirectoryNames(cache.Path()))
        ASSERT_EQ(lchown((cache / strName).c_str(), kOtherAccount, kOtherAccount), 0);
    EXPECT_EQ(Keys(FindVirtualFunctionsCached(flagged, strCache)),
              (std::vector<std::string>{"run()", "extra()"}));
    // A cache folder of another account holding an entry of this one's.
    CTempDir otherCache;
    const std::string strOther = otherCache.Path().string();
    // This call fills the new folder with an entry that has a valid first line, which the loop
    // below then gives the planted list.
    EXPECT_EQ(Keys(FindVirtualFunctionsCached(plain, strOther)),
              (std::vector<std::string>{"run()"}));
    for (const std::string& strName : DirectoryNames(otherCache.Path()))
    {
        const std::string strEntry = otherCache / strName;
        const std::string strText = ReadFile(strEntry);
        WriteFile(strEntry, strText.substr(0, strText.find('\n') + 1) + SerializeVirtuals(planted));
    }
    // Now only the folder changes hands and the entry stays this account's, the reverse of the
    // case before. The owner of the folder alone must be enough to have the header parsed again.
    ASSERT_EQ(chown(strOther.c_str(), kOtherAccount, kOtherAccount), 0);
    EXPECT_EQ(Keys(FindVirtualFunctionsCached(plain, strOther)),
              (std::vector<std::string>{"run()"}));
}

// The first function fills every field and has both a named and an unnamed parameter; the second
// has no parameters and empty or false fields. Between them they show that empty values survive
// the round trip.
TEST(VirtualsSerialTest, RoundTripsAndRefusesWhatWasCutShort)
{
    CVirtualsResult result;
    result.m_functions.push_back({"f",
                                  "int",
                                  "int",
                                  {{"const a::B &", "const B &", "b"}, {"int", "int", ""}},
                                  "a::C",
                                  MemberAccess::Protected,
                                  true,
                                  true,
                                  "&&",
                                  true});
    result.m_functions.push_back(
        {"g", "void", "void", {}, "a::C", MemberAccess::Private, false, false, "", false});
    const std::string strText = SerializeVirtuals(result);
    CVirtualsResult back;
    ASSERT_TRUE(DeserializeVirtuals(strText, back));
    EXPECT_EQ(back.m_functions, result.m_functions);
    // Tries every proper prefix, from the empty text to the one that lacks just the last
    // character. A cut between the two functions must be refused too and not pass for a complete
    // list of one, so the text has to show where it ends.
    for (std::size_t n = 0; n < strText.size(); ++n)
        EXPECT_FALSE(DeserializeVirtuals(strText.substr(0, n), back)) << n;
}

namespace
{

// Builds a function as a parse would give it, with fields not named here left at their defaults.
// Tests below rely on the default access being public, since they change m_nAccess only for a
// protected function.
CVirtualFunction Function(std::string strName, std::vector<CFunctionParameter> params = {},
                          bool bPure = false, std::string strResult = "void")
{
    CVirtualFunction function;
    function.m_strName = std::move(strName);
    // Assignment runs from right to left: the string is moved into the spelling and then copied
    // from there into the type. Both therefore hold the same text.
    function.m_strResultType = function.m_strResultSpelling = std::move(strResult);
    function.m_params = std::move(params);
    function.m_bPure = bPure;
    return function;
}

} // namespace

TEST(OverrideBodyTest, ChoosesByNameKeyOrKind)
{
    const std::vector<CVirtualFunction> functions = {
        Function("paintEvent", {{"QPaintEvent *", "QPaintEvent *", "event"}}),
        Function("later"),
        Function("later", {{"int", "int", "times"}}),
        Function("area", {}, true, "double"),
    };
    // A choice is "all", "pure", or a list separated by commas of names and keys. A bare name
    // takes every overload, a key takes one, and spaces inside a key do not matter. The result
    // follows the order of the base's list, not of the choice: "later(int),
    // paintEvent(QPaintEvent*)" gives paintEvent first.
    struct
    {
        const char* m_szChoice;
        std::vector<std::string> m_keys;
        const char* m_szFault;
    } const cases[] = {
        {"all", {"paintEvent(QPaintEvent *)", "later()", "later(int)", "area()"}, ""},
        {"pure", {"area()"}, ""},
        {"later", {"later()", "later(int)"}, ""},
        {"later(int), paintEvent(QPaintEvent*)", {"paintEvent(QPaintEvent *)", "later(int)"}, ""},
        {"paintEvnt", {}, "the base class has no virtual function paintEvnt; nearest: paintEvent"},
        {"later(long)", {}, "nearest: later(int), later()"},
        {"area,,later", {}, "an empty name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_szChoice);
        std::vector<CVirtualFunction> chosen;
        const std::string strFault = SelectOverrides(functions, c.m_szChoice, chosen);
        EXPECT_NE(strFault.find(c.m_szFault), std::string::npos) << strFault;
        std::vector<std::string> keys;
        for (const CVirtualFunction& function : chosen)
            keys.push_back(function.Key());
        // For a faulty choice the expected list is empty, even where part of it is valid:
        // "area,,later" selects neither area nor later.
        EXPECT_EQ(keys, c.m_keys);
    }
}

TEST(OverrideBodyTest, DeclaresUnderEachAccessAndDefinesBodiesThatUseNoParameterUnnamed)
{
    CVirtualFunction paint = Function("paintEvent", {{"QPaintEvent *", "QPaintEvent *", "event"}});
    paint.m_nAccess = MemberAccess::Protected;
    CVirtualFunction data = Function(
        "data", {{"const QModelIndex &", "const QModelIndex &", "index"}, {"int", "int", ""}}, true,
        "QVariant");
    data.m_bConst = true;
    CVirtualFunction name = Function("name", {}, false, "const QString &");
    const std::vector<CVirtualFunction> overrides = {paint, data, name};

    // Sections are ordered by access and not by first use: paint comes first in the list, yet its
    // protected section follows the public one. Inside a section the order of the list is kept.
    const std::vector<COverrideSection> sections = OverrideSections(overrides);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].m_nAccess, MemberAccess::Public);
    EXPECT_EQ(sections[0].m_strText,
              "// Overrides:\r\n"
              "\tQVariant data(const QModelIndex& index, int) const override;\r\n"
              "\tconst QString& name() override;\r\n");
    EXPECT_EQ(sections[1].m_nAccess, MemberAccess::Protected);
    EXPECT_EQ(sections[1].m_strText,
              "// Overrides:\r\n\tvoid paintEvent(QPaintEvent* event) override;\r\n");
    // Definitions keep the order of the list whatever the access. Names of unused parameters are
    // put in comments, so an empty body gives no warning about them. A value is returned as {},
    // but name returns a reference, which needs an object that outlives the call; hence the
    // static.
    EXPECT_EQ(
        OverrideDefinitions(overrides, "View", "QWidget", OverrideBody::Empty),
        kStarRule +
            "\r\n// paintEvent\r\nvoid View::paintEvent(QPaintEvent* /*event*/)\r\n{\r\n}\r\n" +
            kStarRule +
            "\r\n// data\r\nQVariant View::data(const QModelIndex& /*index*/, int) const\r\n"
            "{\r\n\treturn {};\r\n}\r\n" +
            kStarRule +
            "\r\n// name\r\nconst QString& View::name()\r\n{\r\n\tstatic QString "
            "value{};\r\n\treturn value;\r\n}\r\n");
    // The base's version is called where it has one; a pure function has none. Each
    // parameter is passed on as the base takes it: an rvalue reference and a class by
    // value moved on, an unnamed one given a name to pass.
    CVirtualFunction take = Function("take", {{"QString &&", "QString &&", "text"},
                                              {"int", "int", ""},
                                              {"QPen", "QPen", "pen", "", true}});
    // The call names QWidget:: explicitly, since a plain call would dispatch back to the override
    // and recurse without end. The unnamed int becomes arg2, after its position as second
    // parameter. Inside the body text is an lvalue, so it needs the cast to bind to QString&&
    // again; the cast does what std::move does, without needing its header.
    EXPECT_EQ(OverrideDefinitions({paint, data, take}, "View", "QWidget", OverrideBody::CallBase),
              kStarRule +
                  "\r\n// paintEvent\r\nvoid View::paintEvent(QPaintEvent* event)\r\n{\r\n"
                  "\tQWidget::paintEvent(event);\r\n}\r\n" +
                  kStarRule +
                  "\r\n// data\r\nQVariant View::data(const QModelIndex& /*index*/, int) const\r\n"
                  "{\r\n\treturn {};\r\n}\r\n" +
                  kStarRule +
                  "\r\n// take\r\nvoid View::take(QString&& text, int arg2, QPen pen)\r\n{\r\n"
                  "\tQWidget::take(static_cast<QString&&>(text), arg2, "
                  "static_cast<QPen&&>(pen));\r\n}\r\n");
}

// The functions listed for QWidget, each once, are those of the virtual table clang lays
// out for a class derived from it, less its destructors and the functions moc writes.
TEST(VirtualFunctionsQtTest, QWidgetMatchesItsVirtualTable)
{
    const std::string strQt = "/usr/include/x86_64-linux-gnu/qt6";
    if (!HaveLibClang() || std::system("clang++ --version >/dev/null 2>&1") != 0 ||
        !std::filesystem::exists(strQt + "/QtWidgets/qwidget.h"))
        GTEST_SKIP() << "needs libclang, clang++ and Qt's development headers";
    // The same flags go to clang++ and to FindVirtualFunctions, so both read the same headers in
    // the same way and their lists can be compared.
    const std::vector<std::string> flags = {"-std=c++17",
                                            "-fPIC",
                                            "-I" + strQt,
                                            "-I" + strQt + "/QtCore",
                                            "-I" + strQt + "/QtGui",
                                            "-I" + strQt + "/QtWidgets"};
    CTempDir dir;
    // key() is the class's own non-inline virtual function. By the C++ ABI used on this platform,
    // the file that defines it emits the table, and only then does clang have a layout to print.
    WriteFile(dir / "probe.cpp",
              "#include <QWidget>\nstruct Probe : QWidget { virtual void key(); };\n"
              "void Probe::key() {}\n");
    std::string strCommand = "clang++ -Xclang -fdump-vtable-layouts -c -o /dev/null";
    for (const std::string& strFlag : flags)
        strCommand += " " + strFlag;
    strCommand += " " + dir / "probe.cpp" + " > " + dir / "layout.txt" + " 2>/dev/null";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);

    // "  12 | void QWidget::paintEvent(QPaintEvent *)" in the table of Probe.
    std::set<std::string> fromTable;
    std::istringstream layout(ReadFile(dir / "layout.txt"));
    bool bProbe = false;
    for (std::string strLine; std::getline(layout, strLine);)
    {
        // The output describes other classes' tables as well. Every heading switches the flag, so
        // lines count only between Probe's heading and the next one.
        if (strLine.starts_with("Vtable for "))
            bProbe = strLine.starts_with("Vtable for 'Probe'");
        const std::size_t nBar = strLine.find(" | ");
        const std::size_t nOpen = strLine.find('(');
        // Passes over lines that name no function, such as offsets and type information, along
        // with destructors and Probe's own key(), which QWidget does not have.
        if (!bProbe || nBar == std::string::npos || nOpen == std::string::npos ||
            strLine.find("::~") != std::string::npos ||
            strLine.find("Probe::key") != std::string::npos)
            continue;
        // Searches backwards from the first parenthesis, because result types and parameters can
        // contain "::" too. In the line quoted above, the bar is found at 4, "::" at 19 and the
        // parenthesis at 31, so the name is the 31 - 19 - 2 = 10 characters from 21 on:
        // paintEvent.
        const std::size_t nName = strLine.rfind("::", nOpen);
        if (nName == std::string::npos || nName < nBar)
            continue;
        const std::string strName = strLine.substr(nName + 2, nOpen - nName - 2);
        if (strName != "metaObject" && strName != "qt_metacast" && strName != "qt_metacall")
            fromTable.insert(strName);
    }
    // The multiset keeps repeats and the set drops them, so their sizes agree only if no name was
    // listed twice. Names are compared without parameters, so an overloaded virtual function would
    // count as a repeat.
    std::multiset<std::string> listedOnce;
    std::set<std::string> listed;
    // Looping over a member of the returned temporary is valid: binding to the data member keeps
    // the whole result alive until the loop ends. The error text is not looked at; a failed query
    // gives no functions, which the count below catches.
    for (const CVirtualFunction& function :
         FindVirtualFunctions({strQt + "/QtWidgets/qwidget.h", "QWidget", flags, {}, {}})
             .m_functions)
    {
        listed.insert(function.m_strName);
        listedOnce.insert(function.m_strName);
    }
    // The table holds the functions of QPaintDevice twice, once for each of its parts.
    EXPECT_GT(listed.size(), 40u);
    EXPECT_EQ(listed.size(), listedOnce.size());
    // Compares in both directions: a function missing from the list fails, and so does one that
    // the table does not have.
    EXPECT_EQ(listed, fromTable);
}

// The forms a project's checks ask for: trailing return types on every declaration
// and definition, [[nodiscard]] on the const ones that return a value; and the plain
// skeleton's definitions without rule lines or labels.
TEST(OverrideBodyTest, FormsOfTheProjectsChecksAndThePlainSkeleton)
{
    CVirtualFunction paint = Function("paintEvent", {{"QPaintEvent *", "QPaintEvent *", "event"}});
    CVirtualFunction data = Function(
        "data", {{"const QModelIndex &", "const QModelIndex &", "index"}, {"int", "int", ""}}, true,
        "QVariant");
    data.m_bConst = true;
    CVirtualFunction hint = Function("sizeHint", {}, false, "QSize");
    hint.m_bConst = true;
    // take is const and returns a value but is expected without [[nodiscard]] below. Unlike data
    // and hint it takes a pointer to an object it may change, so a call can be worth making for
    // its effect alone.
    CVirtualFunction take = Function("take", {{"QObject *", "QObject *", "object"}}, false, "bool");
    take.m_bConst = true;
    const std::vector<CVirtualFunction> overrides = {paint, data, hint, take};

    CCodeForms forms;
    forms.m_bTrailingReturns = true;
    forms.m_bNodiscard = true;
    // The last argument turns off the "// Overrides:" label. paint keeps the default access here,
    // so all four functions fall into a single public section.
    const std::vector<COverrideSection> sections = OverrideSections(overrides, forms, false);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].m_strText,
              "\tauto paintEvent(QPaintEvent* event) -> void override;\r\n"
              "\t[[nodiscard]] auto data(const QModelIndex& index, int) const -> QVariant "
              "override;\r\n"
              "\t[[nodiscard]] auto sizeHint() const -> QSize override;\r\n"
              "\tauto take(QObject* object) const -> bool override;\r\n");
    // With the labels off, a blank line separates the definitions instead of a rule line.
    // [[nodiscard]] is absent because it belongs on the declaration in the class.
    EXPECT_EQ(
        OverrideDefinitions({paint, hint}, "View", "QWidget", OverrideBody::Empty, forms, false),
        "auto View::paintEvent(QPaintEvent* /*event*/) -> void\r\n{\r\n}\r\n"
        "\r\n"
        "auto View::sizeHint() const -> QSize\r\n{\r\n\treturn {};\r\n}\r\n");
    // The two forms are independent: with trailing returns off, the attribute stays and the result
    // type moves back to the front. Leaving out the last argument brings the label back.
    forms.m_bTrailingReturns = false;
    EXPECT_EQ(OverrideSections({hint}, forms)[0].m_strText,
              "// Overrides:\r\n\t[[nodiscard]] QSize sizeHint() const override;\r\n");
}
