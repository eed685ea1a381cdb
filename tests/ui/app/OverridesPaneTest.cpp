// The Preview's list of a base class's virtual functions: filled in a process of its
// own while the window goes on, the pure ones ticked, the user's ticks kept for the
// base, and the reason shown where there is no list.
#include "app/OverridesPane.h"
#include "TestSupport.h"
#include "document/StyleFile.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <filesystem>

namespace
{

constexpr const char* kShapes = R"(#pragma once
namespace geo {
class Shape {
public:
    virtual ~Shape() = default;
    virtual double area() const = 0;
    virtual void scale(double factor) { (void)factor; }
    virtual void draw() const = 0;
};
}
)";

std::vector<std::string> Keys(const std::vector<CVirtualFunction>& functions)
{
    std::vector<std::string> keys;
    for (const CVirtualFunction& function : functions)
        keys.push_back(function.Key());
    return keys;
}

} // namespace

class COverridesPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_dir / "cache"));
        COverridesPane::SetParserProgram(QStringLiteral(HALVERN_PATH));
        WriteFile(m_dir / ".halvern-style", "[style]\nmembers = modern\n");
        std::filesystem::create_directories(m_dir.Path() / "geo");
        WriteFile(m_dir / "geo/shape.h", kShapes);
        CStyleFault fault;
        QVERIFY(LookUpStyle(m_dir / "circle", m_style, fault));
    }

    void ListsTheBaseWithThePureOnesTicked()
    {
        if (!std::filesystem::exists("/usr/lib/x86_64-linux-gnu/libclang-14.so.1"))
            QSKIP("libclang (libclang1-14) is not installed");
        COverridesPane pane;
        QSignalSpy changes(&pane, &COverridesPane::ChoiceChanged);
        pane.Follow("geo::Shape", m_dir / "circle.h", m_style.m_style);
        QVERIFY(pane.IsBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
        QCOMPARE(pane.List()->count(), 3);
        QCOMPARE(pane.StateText(), QString());
        QVERIFY(changes.count() >= 1);
        QCOMPARE(Keys(pane.Chosen("geo::Shape")), (std::vector<std::string>{"area()", "draw()"}));
        // Another base's run gets none of these.
        QVERIFY(pane.Chosen("geo::Other").empty());

        // The user's ticks count and stay while the base stays.
        pane.List()->item(1)->setCheckState(Qt::Checked);
        pane.List()->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(Keys(pane.Chosen("geo::Shape")),
                 (std::vector<std::string>{"scale(double)", "draw()"}));
        pane.Follow("geo::Shape", m_dir / "sub/circle.h", m_style.m_style);
        QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
        QCOMPARE(Keys(pane.Chosen("geo::Shape")),
                 (std::vector<std::string>{"scale(double)", "draw()"}));
    }

    void SaysWhyThereIsNoList()
    {
        struct
        {
            const char* m_szBase;
            bool m_bStyle;
            const char* m_szState;
            // Nothing to read: said at once, not once the typing has stopped.
            bool m_bAtOnce;
        } const cases[] = {
            {"", true, "Name a base class in Create Class", true},
            {"geo::Nowhere", true, "no header found for the base class geo::Nowhere", false},
            {"geo::Shape", false, "needs an output style", true},
        };
        for (const auto& c : cases)
        {
            COverridesPane pane;
            pane.Follow(c.m_szBase, m_dir / "circle.h",
                        c.m_bStyle ? m_style.m_style : COutputStyle());
            QCOMPARE(!pane.IsBusy(), c.m_bAtOnce);
            QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
            QVERIFY2(pane.StateText().contains(QString::fromUtf8(c.m_szState)),
                     qPrintable(pane.StateText()));
            QCOMPARE(pane.List()->count(), 0);
            QVERIFY(pane.Chosen(c.m_szBase).empty());
        }
    }

    // A parse whose child dies says so; one still running when the pane goes is
    // killed, and the pane does not wait for its time to run out.
    void EndsItsParseWhateverTheChildDoes()
    {
        WriteFile(m_dir / "geo/solid.h",
                  "#pragma once\nnamespace geo {\nclass Solid { public: virtual ~Solid(); };\n}\n");
        const std::string strKilled = m_dir / "killed.sh";
        const std::string strHanging = m_dir / "hanging.sh";
        const std::string strPidFile = m_dir / "hanging.pid";
        WriteFile(strKilled, "#!/bin/sh\nkill -KILL $$\n");
        WriteFile(strHanging, "#!/bin/sh\necho $$ > " + strPidFile + "\nexec sleep 30\n");
        std::filesystem::permissions(strKilled, std::filesystem::perms::owner_all);
        std::filesystem::permissions(strHanging, std::filesystem::perms::owner_all);

        COverridesPane::SetParserProgram(QString::fromStdString(strKilled));
        {
            COverridesPane pane;
            pane.Follow("geo::Solid", m_dir / "circle.h", m_style.m_style);
            QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
            QVERIFY2(pane.StateText().startsWith(QStringLiteral("libclang stopped while parsing")),
                     qPrintable(pane.StateText()));
            QCOMPARE(pane.List()->count(), 0);
        }

        COverridesPane::SetParserProgram(QString::fromStdString(strHanging));
        const auto tStart = std::chrono::steady_clock::now();
        {
            COverridesPane pane;
            pane.Follow("geo::Solid", m_dir / "circle.h", m_style.m_style);
            pane.LookNow();
            QVERIFY(pane.IsBusy());
            QTRY_VERIFY(std::filesystem::exists(strPidFile) && !ReadFile(strPidFile).empty());
        }
        QVERIFY(std::chrono::steady_clock::now() - tStart < std::chrono::seconds(10));
        const std::string strProc = "/proc/" + std::to_string(std::stoi(ReadFile(strPidFile)));
        QTRY_VERIFY(!std::filesystem::exists(strProc) ||
                    ReadFile(strProc + "/stat").find(") Z") != std::string::npos);
        COverridesPane::SetParserProgram(QStringLiteral(HALVERN_PATH));
    }

private:
    CTempDir m_dir;
    CStyleInEffect m_style;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    COverridesPaneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OverridesPaneTest.moc"
