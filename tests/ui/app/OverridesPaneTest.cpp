// The run model's list of a base class's virtual functions and the Preview's pane
// that shows it: filled in a process of its own while the window goes on, the pure
// ones ticked, the user's ticks kept for the base, the reason shown where there is no
// list, and the chosen overrides that Create Files takes with or without the pane.
#include "app/OverridesPane.h"
#include "TestSupport.h"
#include "app/BaseVirtualsLook.h"
#include "app/RunModel.h"
#include "document/StyleFile.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>

namespace
{

// area() and draw() are pure and scale() has a body, so the list order gives row 0 area, row 1
// scale, row 2 draw. The destructor is virtual too, yet the tests expect three rows.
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

// Comparing keys in list order lets one check cover both which functions are chosen and their
// sequence.
std::vector<std::string> Keys(const std::vector<CVirtualFunction>& functions)
{
    std::vector<std::string> keys;
    for (const CVirtualFunction& function : functions)
        keys.push_back(function.Key());
    return keys;
}

// A run of class Circle derived from strBase.
CRunInputs RunOn(const std::string& strBase)
{
    CRunInputs inputs;
    inputs.m_spec.m_strClassName = "Circle";
    inputs.m_spec.m_strBaseClassName = strBase;
    inputs.m_spec.m_strFileName = "circle";
    return inputs;
}

bool HasLibclang()
{
    return std::filesystem::exists("/usr/lib/x86_64-linux-gnu/libclang-14.so.1");
}

} // namespace

class COverridesPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_dir / "cache"));
        CBaseVirtualsLook::SetParserProgram(QStringLiteral(HALVERN_PATH));
        WriteFile(m_dir / ".halvern-style", "[style]\nmembers = modern\n");
        std::filesystem::create_directories(m_dir.Path() / "geo");
        WriteFile(m_dir / "geo/shape.h", kShapes);
        CStyleFault fault;
        QVERIFY(LookUpStyle(m_dir / "circle", m_style, fault));
    }

    void ListsTheBaseWithThePureOnesTicked()
    {
        if (!HasLibclang())
            QSKIP("libclang (libclang1-14) is not installed");
        CRunModel model;
        model.SetRun(RunOn("geo::Shape"));
        COverridesPane pane(model);
        QSignalSpy changes(&model, &CRunModel::changed);
        model.FollowBase(m_dir / "circle.h", m_style.m_style);
        QVERIFY(pane.IsBusy());
        QVERIFY(!model.AreOverridesSettled());
        QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
        QCOMPARE(pane.List()->count(), 3);
        QCOMPARE(pane.StateText(), QString());
        // Each function has a check box, the one not ticked too.
        QCOMPARE(pane.List()->item(1)->data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
        QVERIFY(changes.count() >= 1);
        QCOMPARE(Keys(model.ChosenOverrides()), (std::vector<std::string>{"area()", "draw()"}));
        QVERIFY(model.BaseFacts().m_bKnown);
        // Another base's run gets none of these.
        model.SetRun(RunOn("geo::Other"));
        QVERIFY(model.ChosenOverrides().empty());
        QVERIFY(!model.BaseFacts().m_bKnown);
        model.SetRun(RunOn("geo::Shape"));

        // The user's ticks count and stay while the base stays.
        pane.List()->item(1)->setCheckState(Qt::Checked);
        pane.List()->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(Keys(model.ChosenOverrides()),
                 (std::vector<std::string>{"scale(double)", "draw()"}));
        model.FollowBase(m_dir / "sub/circle.h", m_style.m_style);
        QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
        QCOMPARE(Keys(model.ChosenOverrides()),
                 (std::vector<std::string>{"scale(double)", "draw()"}));
        QCOMPARE(pane.List()->item(1)->checkState(), Qt::Checked);
        QCOMPARE(pane.List()->item(0)->checkState(), Qt::Unchecked);
    }

    // What Create Files takes from the model: the ticks a pane showed, kept once the
    // pane is gone; the overrides of a document window's last run for its base; none
    // for a base whose list no pane has shown, as halvern-gen without --override. What
    // the base tells of its special members is read in every case.
    void ChosenOverridesWithAndWithoutThePane_data()
    {
        QTest::addColumn<bool>("bPane");
        QTest::addColumn<bool>("bUserTicks");
        QTest::addColumn<bool>("bRunOverrides");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("no pane ever") << false << false << false << QStringList();
        QTest::newRow("pane shown, then gone")
            << true << false << false << QStringList{"area()", "draw()"};
        QTest::newRow("user's ticks, pane gone")
            << true << true << false << QStringList{"area()", "scale(double)"};
        QTest::newRow("last run's overrides, no pane")
            << false << false << true << QStringList{"scale(double)"};
        QTest::newRow("last run's overrides, pane shown")
            << true << false << true << QStringList{"scale(double)"};
    }
    void ChosenOverridesWithAndWithoutThePane()
    {
        QFETCH(bool, bPane);
        QFETCH(bool, bUserTicks);
        QFETCH(bool, bRunOverrides);
        QFETCH(QStringList, chosen);
        if (!HasLibclang())
            QSKIP("libclang (libclang1-14) is not installed");
        CRunModel model;
        CRunInputs run = RunOn("geo::Shape");
        if (bRunOverrides)
        {
            CVirtualFunction scale;
            scale.m_strName = "scale";
            scale.m_params.push_back({"double", "double", "factor", ""});
            run.m_more.m_overrides = {scale};
            run.m_bRunOverrides = true;
        }
        model.SetRun(run);
        auto pPane = bPane ? std::make_unique<COverridesPane>(model) : nullptr;
        model.FollowBase(m_dir / "circle.h", m_style.m_style);
        QTRY_VERIFY_WITH_TIMEOUT(model.AreOverridesSettled(), 20000);
        QCOMPARE(model.Look().Functions().size(), std::size_t(3));
        if (bUserTicks)
        {
            pPane->List()->item(1)->setCheckState(Qt::Checked);
            pPane->List()->item(2)->setCheckState(Qt::Unchecked);
        }
        pPane.reset();
        // The dialog's next key: the same run, written again.
        model.SetRun(RunOn("geo::Shape"));
        QStringList keys;
        for (const std::string& strKey : Keys(model.ChosenOverrides()))
            keys << QString::fromStdString(strKey);
        QCOMPARE(keys, chosen);
        QVERIFY(model.BaseFacts().m_bKnown);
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
            CRunModel model;
            model.SetRun(RunOn(c.m_szBase));
            COverridesPane pane(model);
            model.FollowBase(m_dir / "circle.h", c.m_bStyle ? m_style.m_style : COutputStyle());
            QCOMPARE(!pane.IsBusy(), c.m_bAtOnce);
            QTRY_VERIFY_WITH_TIMEOUT(!pane.IsBusy(), 20000);
            QVERIFY2(pane.StateText().contains(QString::fromUtf8(c.m_szState)),
                     qPrintable(pane.StateText()));
            QCOMPARE(pane.List()->count(), 0);
            QVERIFY(model.ChosenOverrides().empty());
        }
    }

    // A parse whose child dies says so; one still running when the look goes is
    // killed, and the look does not wait for its time to run out.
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

        CBaseVirtualsLook::SetParserProgram(QString::fromStdString(strKilled));
        {
            CBaseVirtualsLook look;
            look.Follow("geo::Solid", m_dir / "circle.h", m_style.m_style);
            look.LookNow();
            QVERIFY(look.IsReading());
            QTRY_VERIFY_WITH_TIMEOUT(!look.IsBusy(), 20000);
            QVERIFY2(look.StateText().startsWith(QStringLiteral("libclang stopped while parsing")),
                     qPrintable(look.StateText()));
            QVERIFY(look.Functions().empty());
        }

        CBaseVirtualsLook::SetParserProgram(QString::fromStdString(strHanging));
        const auto tStart = std::chrono::steady_clock::now();
        {
            CBaseVirtualsLook look;
            look.Follow("geo::Solid", m_dir / "circle.h", m_style.m_style);
            look.LookNow();
            QVERIFY(look.IsReading());
            QTRY_VERIFY(std::filesystem::exists(strPidFile) && !ReadFile(strPidFile).empty());
        }
        QVERIFY(std::chrono::steady_clock::now() - tStart < std::chrono::seconds(10));
        const std::string strProc = "/proc/" + std::to_string(std::stoi(ReadFile(strPidFile)));
        QTRY_VERIFY(!std::filesystem::exists(strProc) ||
                    ReadFile(strProc + "/stat").find(") Z") != std::string::npos);
        CBaseVirtualsLook::SetParserProgram(QStringLiteral(HALVERN_PATH));
    }

private:
    CTempDir m_dir;
    CStyleInEffect m_style;
};

int main(int argc, char** argv)
{
    // Widgets need the application object, so it is built before the test object and outlives it.
    QApplication app(argc, argv);
    COverridesPaneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OverridesPaneTest.moc"
