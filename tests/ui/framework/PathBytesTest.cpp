// File names as the system's bytes through a QString and back: every byte string
// survives, valid UTF-8 reads as its characters, and a message shows U+FFFD for the
// bytes that are not UTF-8.
#include "framework/platform/PathBytes.h"

#include <QTest>

class CPathBytesTest : public QObject
{
    Q_OBJECT

private slots:
    void EveryByteStringSurvivesTheRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("/tmp/doc 1");
        QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xC3\xA9/\xF0\x9F\x98\x80");
        QTest::newRow("Latin-1") << QByteArray("/tmp/caf\xE9");
        QTest::newRow("cut-off sequence at the end") << QByteArray("a\xC3");
        QTest::newRow("overlong") << QByteArray("\xC0\xAF");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80");
        QTest::newRow("4-byte character then a stray byte") << QByteArray("\xF0\x9F\x98\x80\x80");
        QByteArray every;
        for (int n = 1; n <= 0xFF; ++n)
            every += char(n);
        QTest::newRow("every byte") << every;
    }
    void EveryByteStringSurvivesTheRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QString str = PathFromBytes(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(PathToBytes(str)), bytes);
    }

    void ValidUtf8ReadsAsItsCharactersAndTheRestShowsAsReplacement()
    {
        QCOMPARE(PathFromBytes("/tmp/caf\xC3\xA9"), QStringLiteral(u"/tmp/café"));
        QCOMPARE(PathForDisplay(PathFromBytes("caf\xE9")), QStringLiteral(u"caf\uFFFD"));
    }
};

QTEST_MAIN(CPathBytesTest)
#include "PathBytesTest.moc"
