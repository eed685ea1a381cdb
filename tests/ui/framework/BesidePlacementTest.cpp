// Where a window that accompanies another goes: beside it where the screen has room,
// else below, else over it on the roomier side, clear of its status bar.
#include "framework/platform/BesidePlacement.h"

#include <QTest>

class CBesidePlacementTest : public QObject
{
    Q_OBJECT

private slots:
    // A 1280 x 1024 screen; the window wants 640 x 700 and needs 360 x 200; the
    // owner's title and menu bar are its top 50 pixels, its status bar the bottom 25.
    void GoesWhereThereIsRoom_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("expected");
        const QSize wanted(640, 700);
        QTest::newRow("owner on the left: to its right")
            << QRect(0, 0, 600, 800) << wanted << QRect(600, 0, 640, 700);
        QTest::newRow("owner on the right: to its left")
            << QRect(680, 100, 600, 800) << wanted << QRect(40, 100, 640, 700);
        QTest::newRow("room for less than wanted: as wide as the room")
            << QRect(0, 0, 880, 600) << wanted << QRect(880, 0, 400, 700);
        QTest::newRow("owner in the centre, room below only")
            << QRect(320, 0, 640, 800) << wanted << QRect(320, 800, 640, 224);
        QTest::newRow("owner low on the screen: the top stays on it")
            << QRect(0, 600, 600, 400) << wanted << QRect(600, 324, 640, 700);
        QTest::newRow("owner below free room only: above it")
            << QRect(100, 400, 1100, 624) << wanted << QRect(100, 0, 1100, 400);
        QTest::newRow("owner fills the screen: over its right side, between menu and status bar")
            << QRect(0, 0, 1280, 1024) << QSize(640, 1024) << QRect(640, 50, 640, 949);
        QTest::newRow("no side has room: the side where it hides less, left")
            << QRect(100, 0, 1100, 900) << wanted << QRect(0, 50, 640, 700);
        QTest::newRow("no side has room, the owner low: below its menu, above its status bar")
            << QRect(100, 150, 1100, 874) << wanted << QRect(0, 200, 640, 700);
        QTest::newRow("room between menu and status bar less than wanted: all of it")
            << QRect(60, 100, 1200, 924) << QSize(640, 1000) << QRect(0, 150, 640, 849);
        QTest::newRow("owner partly off the screen to the right: to its left")
            << QRect(900, 0, 800, 600) << wanted << QRect(260, 0, 640, 700);
    }
    void GoesWhereThereIsRoom()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, wanted);
        QFETCH(QRect, expected);
        const QRect screen(0, 0, 1280, 1024);
        const QRect placed = PlaceBeside(owner, screen, wanted, QSize(360, 200), 50, 25);
        QCOMPARE(placed, expected);
        QVERIFY(screen.contains(placed));
    }
};

QTEST_GUILESS_MAIN(CBesidePlacementTest)
#include "BesidePlacementTest.moc"
