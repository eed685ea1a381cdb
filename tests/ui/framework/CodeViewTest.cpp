// The code view: new lines put in as steps from the old ones land exactly, whatever
// the steps; the C++ colouring and the marked ranges.
#include "framework/widgets/CodeView.h"
#include "framework/widgets/CppHighlighter.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace
{

// Turns a data row's text into lines at each bar, keeping empty parts: "a||b|" gives "a", "", "b",
// "". The empty string has to be handled apart, since split() would make one empty line of it
// instead of no lines.
QStringList Split(const QString& str)
{
    return str.isEmpty() ? QStringList() : str.split(u'|');
}

// The format at column nColumn of line nLine, as the view draws it.
QTextCharFormat FormatAt(CCodeView& view, int nLine, int nColumn)
{
    // The highlighter puts its colours into the block's layout, not into the text's own character
    // formats, so they are read from there. A range covers its start column up to, but not
    // including, start + length.
    const QTextBlock block = view.document()->findBlockByNumber(nLine);
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (nColumn >= range.start && nColumn < range.start + range.length)
            return range.format;
    // A column that no range covers gets a default format, which has neither a foreground nor a
    // background set.
    return {};
}

} // namespace

// Each test gives a view its lines through SetLines, mostly twice, and then looks at the outcome:
// the text, the scroll position or the formats in the layout. Expected colours come from the
// view's own highlighter, so a change of palette does not break the tests as long as the kinds of
// text stay distinct.
class CCodeViewTest : public QObject
{
    Q_OBJECT

private slots:
    // A change out of sight scrolls into view; a change in sight leaves the scroll
    // position where the user had it.
    void ScrollsToTheFirstLineThatChanged_data()
    {
        QTest::addColumn<int>("nFirstShown");
        QTest::addColumn<int>("nChanged");
        QTest::addColumn<bool>("bScrolls");
        QTest::newRow("below the view") << 0 << 150 << true;
        QTest::newRow("above the view") << 150 << 3 << true;
        QTest::newRow("in the view") << 40 << 42 << false;
    }
    void ScrollsToTheFirstLineThatChanged()
    {
        QFETCH(int, nFirstShown);
        QFETCH(int, nChanged);
        QFETCH(bool, bScrolls);
        CCodeView view;
        view.resize(300, 200);
        view.show();
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        view.SetLines(lines);
        // Lets pending layout work finish first, because setValue() clamps to the scroll bar's
        // current range and 150 must be within it.
        QCoreApplication::processEvents();
        view.verticalScrollBar()->setValue(nFirstShown);
        lines[nChanged] = QStringLiteral("changed");
        view.SetLines(lines);
        QCoreApplication::processEvents();
        // Without line wrapping the scroll bar counts lines.
        const int nFirst = view.verticalScrollBar()->value();
        // The division drops a partly visible last line, so the changed line must be within the
        // whole lines shown.
        const int nShown = view.viewport()->height() / view.fontMetrics().lineSpacing();
        QVERIFY2(nChanged >= nFirst && nChanged < nFirst + nShown,
                 qPrintable(QString::number(nFirst)));
        // Being in sight is not enough: the position must also have moved in the first two rows
        // and be exactly the old one in the third.
        QCOMPARE(nFirst != nFirstShown, bScrolls);
    }

    void NewLinesLandWhateverTheSteps_data()
    {
        QTest::addColumn<QString>("strOld");
        QTest::addColumn<QString>("strNew");
        QTest::newRow("the same") << "a|b|c"
                                  << "a|b|c";
        QTest::newRow("one changed") << "a|b|c"
                                     << "a|B|c";
        QTest::newRow("first changed") << "a|b|c"
                                       << "A|b|c";
        QTest::newRow("last changed") << "a|b|c"
                                      << "a|b|C";
        QTest::newRow("inserted at the start") << "b|c"
                                               << "a|b|c";
        QTest::newRow("inserted in the middle") << "a|c"
                                                << "a|b1|b2|c";
        QTest::newRow("appended") << "a|b"
                                  << "a|b|c|d";
        QTest::newRow("first removed") << "a|b|c"
                                       << "b|c";
        QTest::newRow("middle removed") << "a|b|c|d"
                                        << "a|d";
        QTest::newRow("tail removed") << "a|b|c|d"
                                      << "a|b";
        QTest::newRow("all replaced") << "a|b"
                                      << "x|y|z";
        QTest::newRow("from nothing") << ""
                                      << "a|b";
        QTest::newRow("to nothing") << "a|b"
                                    << "";
        // The old lines are "a", "", "b", "" and the new ones "", "a", "", "c", so equal empty
        // lines occur at several places and could be matched in more than one way.
        QTest::newRow("empty lines") << "a||b|"
                                     << "|a||c";
    }
    void NewLinesLandWhateverTheSteps()
    {
        QFETCH(QString, strOld);
        QFETCH(QString, strNew);
        CCodeView view;
        view.SetLines(Split(strOld));
        // The second call starts from the lines of the first, which is the change under test; the
        // first starts from an empty view.
        view.SetLines(Split(strNew));
        QCOMPARE(view.toPlainText(), Split(strNew).join(u'\n'));
        // The text alone cannot tell no lines from one empty line, as both read as an empty
        // string; Lines() can.
        QCOMPARE(view.Lines(), Split(strNew));
        // A QTextDocument keeps one block even when empty, so no lines still count as 1.
        QCOMPARE(view.document()->blockCount(), std::max<int>(1, Split(strNew).size()));
        QVERIFY(view.isReadOnly());
    }

    void ColoursCppAndMarksRanges()
    {
        CCodeView view;
        const QStringList lines = {
            "#include \"shape.h\"", "class CShape // the class", "/* a block",
            "   comment */ int n;", "char c = 'x'; // Shape",
        };
        view.SetLines(lines, {{}, {{6, 6}}, {}, {}, {}});
        CCppHighlighter& h = *view.Highlighter();
        QCOMPARE(FormatAt(view, 0, 0).foreground(), h.PreprocessorFormat().foreground());
        QCOMPARE(FormatAt(view, 0, 10).foreground(), h.StringFormat().foreground());
        QCOMPARE(FormatAt(view, 1, 0).foreground(), h.KeywordFormat().foreground());
        QCOMPARE(FormatAt(view, 1, 14).foreground(), h.CommentFormat().foreground());
        // The marked class name keeps its colour and gets the mark's background.
        QCOMPARE(FormatAt(view, 1, 6).background(), h.MarkedFormat().background());
        // Column 5 is the space just before the class name, so this catches a mark that starts too
        // early.
        QVERIFY(FormatAt(view, 1, 5).background() != h.MarkedFormat().background());
        QCOMPARE(FormatAt(view, 2, 3).foreground(), h.CommentFormat().foreground());
        QCOMPARE(FormatAt(view, 3, 3).foreground(), h.CommentFormat().foreground());
        QCOMPARE(FormatAt(view, 3, 15).foreground(), h.KeywordFormat().foreground());
        QCOMPARE(FormatAt(view, 4, 9).foreground(), h.StringFormat().foreground());

        // Marks that move with new text: the old line loses its mark.
        view.SetLines(lines, {{}, {}, {}, {}, {{17, 5}}});
        // The text is the same as before and only the ranges differ, so the view has to redraw
        // marks even where no line changed.
        QVERIFY(FormatAt(view, 1, 6).background() != h.MarkedFormat().background());
        QCOMPARE(FormatAt(view, 4, 17).background(), h.MarkedFormat().background());
    }

    // New text on every line of a long file: the lines far out of sight are coloured
    // once they come into sight, block comments opened out of sight included, and the
    // marked ranges there with them.
    void ColoursLinesOutOfSightOnceTheyShow()
    {
        CCodeView view;
        view.resize(300, 200);
        view.show();
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("// line %1 of CItem").arg(i);
        view.SetLines(lines);
        QCoreApplication::processEvents();
        for (int i = 0; i < 300; ++i)
            lines[i] = QStringLiteral("int n%1; // of CItems").arg(i);
        lines[150] = QStringLiteral("/* a comment from here");
        lines[280] = QStringLiteral("   to here */ int n;");
        std::vector<std::vector<std::pair<int, int>>> ranges(300);
        ranges[284] = {{14, 6}};
        view.SetLines(lines, ranges);
        CCppHighlighter& h = *view.Highlighter();
        QCOMPARE(FormatAt(view, 1, 0).foreground(), h.KeywordFormat().foreground());
        view.verticalScrollBar()->setValue(278);
        // repaint() paints at once instead of queuing an update, so the lines now in sight have
        // been drawn before their formats are read.
        view.viewport()->repaint();
        QCOMPARE(FormatAt(view, 279, 0).foreground(), h.CommentFormat().foreground());
        QCOMPARE(FormatAt(view, 280, 5).foreground(), h.CommentFormat().foreground());
        QCOMPARE(FormatAt(view, 280, 14).foreground(), h.KeywordFormat().foreground());
        QCOMPARE(FormatAt(view, 284, 0).foreground(), h.KeywordFormat().foreground());
        QCOMPARE(FormatAt(view, 284, 14).background(), h.MarkedFormat().background());
        QCOMPARE(view.toPlainText(), lines.join(u'\n'));
    }
};

// Takes the place of QTEST_MAIN so that the platform can be set first. Qt picks its platform
// plugin while QApplication is constructed, so setting the variable later would have no effect;
// "offscreen" lets the views show and paint without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CCodeViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CodeViewTest.moc"
