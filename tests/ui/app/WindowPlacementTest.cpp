// The main window's stored rectangle: read from the settings clamped and without
// overflow, written back edge by edge, and moved onto a screen when it would show
// mostly off it or nobody could reach its title bar there.
#include "app/WindowPlacement.h"
#include "document/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// Checks three placement functions with plain rectangles, so no window or display takes part. The
// read and write tests share one INI file in a temporary folder: a row writes its text, opens the
// settings on it and compares what comes back, while the write test compares raw bytes. The
// placement rows bypass the file and pass a rectangle and a list of screens straight to
// WithReachableTitleBar. The metatype declaration lets such a list be a test data column.
Q_DECLARE_METATYPE(std::vector<QRect>)

namespace
{
// How far from the origin a stored edge is taken at most, and the largest size.
constexpr int kFar = 32767;
} // namespace

class CWindowPlacementTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString IniPath() const { return m_dir.filePath(QStringLiteral("TOLVANE.INI")); }
    void WriteIni(const QByteArray& text)
    {
        // Truncating matters because the rows share one folder: keys left by the row before would
        // otherwise be read in place of missing ones. The file is closed on return, before the
        // settings open it.
        QFile file(IniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void ReadsTheKeysClampedAndWithoutOverflow_data()
    {
        QTest::addColumn<QByteArray>("strWindow");
        QTest::addColumn<QRect>("expected");
        // Must equal the fallback rectangle that the test function passes, or the rows with
        // missing keys compare against the wrong one.
        const QRect current(QPoint(50, 60), QSize(640, 480));
        QTest::newRow("all four") << QByteArray("lft=100\nrgt=800\ntop=100\nbtm=600\n")
                                  << QRect(100, 100, 700, 500);
        QTest::newRow("none: the current rectangle") << QByteArray("") << current;
        // QRect's corner form counts the last pixel: 50 + 640 - 1 = 689 and 60 + 480 - 1 = 539.
        // The size thus becomes 680 by 520.
        QTest::newRow("only lft and top: right and bottom edges stay")
            << QByteArray("lft=10\ntop=20\n") << QRect(QPoint(10, 20), QPoint(689, 539));
        // The width is 100 - 500 = -400: a reversed pair is handed back as it is, neither swapped
        // nor replaced.
        QTest::newRow("right edge left of the left edge")
            << QByteArray("lft=500\nrgt=100\ntop=0\nbtm=10\n")
            << QRect(QPoint(500, 0), QSize(-400, 10));
        // Two limits apply. The edges clamp to -32767 and 32767, then the width of 65534 between
        // them is cut to 32767, with the left edge kept.
        QTest::newRow("beyond the int range")
            << QByteArray("lft=-99999999999\nrgt=2147483648\ntop=10\nbtm=410\n")
            << QRect(QPoint(-kFar, 10), QSize(kFar, 400));
        QTest::newRow("beyond the int range, reversed")
            << QByteArray("lft=2147483648\nrgt=-99999999999\ntop=99999999999\nbtm=-2147483649\n")
            << QRect(QPoint(kFar, kFar), QSize(-kFar, -kFar));
    }
    void ReadsTheKeysClampedAndWithoutOverflow()
    {
        QFETCH(QByteArray, strWindow);
        QFETCH(QRect, expected);
        WriteIni("[window]\n" + strWindow);
        const CProfileFile settings(IniPath().toStdString());
        QCOMPARE(ReadWindowRect(settings, QRect(QPoint(50, 60), QSize(640, 480))), expected);
    }

    void WritesTheFourKeysInOrder()
    {
        WriteIni("");
        CProfileFile settings(IniPath().toStdString());
        // The stored right and bottom edges are exclusive: 100 + 700 = 800 and 100 + 500 = 600,
        // one more than QRect::right() and bottom() give.
        WriteWindowRect(settings, QRect(100, 100, 700, 500));
        QFile file(IniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[window]\nlft=100\nrgt=800\ntop=100\nbtm=600\n"));
    }

    // A window larger than its screen is fitted to it; one that shows less than half
    // of itself goes wholly onto the screen; otherwise only an unreachable title bar
    // is mended.
    void TitleBarIsMadeReachable_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<std::vector<QRect>>("screens");
        QTest::addColumn<QRect>("expected");
        const std::vector<QRect> one = {QRect(0, 0, 1024, 768)};
        const std::vector<QRect> two = {QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
        QTest::newRow("on the screen")
            << QRect(100, 100, 700, 500) << one << QRect(100, 100, 700, 500);
        // 524 by 368 pixels show, about 55 percent of the area, so the rectangle stays.
        QTest::newRow("mostly on, partly off: as stored")
            << QRect(500, 400, 700, 500) << one << QRect(500, 400, 700, 500);
        QTest::newRow("mostly off, a grip of the title bar on: wholly onto the screen")
            << QRect(1024 - 48, 700, 700, 500) << one << QRect(1024 - 700, 768 - 500, 700, 500);
        QTest::newRow("mostly off below and right: wholly onto the screen")
            << QRect(2000, 1500, 600, 400) << one << QRect(1024 - 600, 768 - 400, 600, 400);
        QTest::newRow("wider than the screen, mostly off: fitted to it")
            << QRect(900, 100, 1200, 500) << one << QRect(0, 100, 1024, 500);
        QTest::newRow("wider than the screen, on it: fitted, the close box in sight")
            << QRect(-50, 100, 1336, 600) << one << QRect(0, 100, 1024, 600);
        QTest::newRow("larger than the second screen, on it: fitted to that one")
            << QRect(1100, 50, 1400, 1100) << two << QRect(1024, 0, 1280, 1024);
        QTest::newRow("off to the left")
            << QRect(-5000, 100, 700, 500) << one << QRect(0, 100, 700, 500);
        QTest::newRow("off to the right")
            << QRect(5000, 100, 700, 500) << one << QRect(1024 - 700, 100, 700, 500);
        // 470 of 500 rows show, so only the top edge moves.
        QTest::newRow("title bar above the screen")
            << QRect(100, -30, 700, 500) << one << QRect(100, 0, 700, 500);
        QTest::newRow("below the screen")
            << QRect(100, 2000, 700, 500) << one << QRect(100, 768 - 500, 700, 500);
        QTest::newRow("taller than the screen, below it: fitted onto it")
            << QRect(100, 2000, 700, 900) << one << QRect(100, 0, 700, 768);
        // The rectangle that the reading test expects for values beyond the int range; it ends
        // exactly where the screen begins.
        QTest::newRow("far off the int range")
            << QRect(QPoint(-kFar, 10), QSize(kFar, 400)) << one << QRect(0, 10, 1024, 400);
        QTest::newRow("on the second screen")
            << QRect(1500, 200, 700, 500) << two << QRect(1500, 200, 700, 500);
        QTest::newRow("off the second screen: onto it")
            << QRect(3000, 200, 700, 500) << two << QRect(2304 - 700, 200, 700, 500);
        // The gap to the first screen is 132 down, to the second 124 across, yet the first is
        // expected: nearness is not the smallest gap between edges.
        QTest::newRow("between the screens' heights: onto the nearer")
            << QRect(200, 900, 700, 500) << two << QRect(200, 768 - 500, 700, 500);
    }
    void TitleBarIsMadeReachable()
    {
        QFETCH(QRect, rect);
        QFETCH(std::vector<QRect>, screens);
        QFETCH(QRect, expected);
        QCOMPARE(WithReachableTitleBar(rect, screens, 20), expected);
    }
};

QTEST_GUILESS_MAIN(CWindowPlacementTest)
#include "WindowPlacementTest.moc"
