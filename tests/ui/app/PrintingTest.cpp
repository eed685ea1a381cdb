// Printing a document as a user does it: Ctrl+P in a document window, the Print
// dialog answered with a PDF file, and the text of that file read back with
// pdftotext.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/TolvaneView.h"
#include "framework/frames/MDIChildWnd.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

QPlainTextEdit* Edit(int nId)
{
    auto* pView = static_cast<CTolvaneView*>(Frame().MDIGetActive()->GetActiveView());
    return pView->GetDlgItem<QPlainTextEdit>(nId);
}

// What a poppler tool prints about a PDF file; empty when it cannot be read.
QString PdfTool(const QString& strName, QStringList arguments)
{
    const QString strTool = QStandardPaths::findExecutable(strName);
    if (strTool.isEmpty())
        return {};
    QProcess process;
    process.start(strTool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file, its pages separated by form feeds.
QString PdfText(const QString& strPath)
{
    return PdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), strPath, "-"});
}

} // namespace

class CPrintingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDir;

    // Ctrl+P in the active document window's header box; the Print dialog, once up,
    // is answered by fnAnswer.
    void PressCtrlP(const std::function<void(QPrintDialog&)>& fnAnswer)
    {
        QPlainTextEdit* pEdit = Edit(IDC_H_HEADER);
        pEdit->setFocus();
        bool bAsked = false;
        WhileModal([&] { QTest::keyClick(pEdit, Qt::Key_P, Qt::ControlModifier); },
                   [&](QWidget& modal)
                   {
                       auto* pDlg = qobject_cast<QPrintDialog*>(&modal);
                       bAsked = pDlg != nullptr;
                       if (pDlg)
                           fnAnswer(*pDlg);
                       else
                           static_cast<QDialog&>(modal).reject();
                   });
        QCoreApplication::processEvents();
        QVERIFY2(bAsked, "Ctrl+P showed no Print dialog");
    }

    // The dialog's OK with the printer set to write strPath as PDF, as choosing the
    // dialog's PDF printer and typing the file name does.
    static std::function<void(QPrintDialog&)> PrintTo(const QString& strPath)
    {
        return [strPath](QPrintDialog& dlg)
        {
            dlg.printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg.printer()->setOutputFileName(strPath);
            dlg.done(QDialog::Accepted);
        };
    }

    QString FilePath(const QString& strName) const { return m_pDir->filePath(strName); }

private slots:
    void init()
    {
        m_pDir = FreshFolder();
        App().SetCommandLine(QString());
        QVERIFY(StartAcceptingAboutBox());
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
    }

    void cleanup() { EndApplication(); }

    // The title, both headings and both texts as the edit boxes show them (typing
    // not yet saved included), with the page number at the foot.
    void CtrlPPrintsBothTexts()
    {
        Edit(IDC_H_HEADER)->setPlainText(QStringLiteral("// header of <ClassName>\n\tindented"));
        Edit(IDC_CPP_HEADER)->setPlainText(QStringLiteral("// implementation text"));
        const QString strPdf = FilePath(QStringLiteral("out.pdf"));
        PressCtrlP(PrintTo(strPdf));
        const QString strText = PdfText(strPdf);
        QVERIFY2(!strText.trimmed().isEmpty(), "the printed file has no text");
        const QStringList expected = {"Tolvan1",
                                      "H-file Header:",
                                      "// header of <ClassName>",
                                      "        indented",
                                      "CPP-file Header:",
                                      "// implementation text",
                                      "Page 1"};
        qsizetype nFrom = 0;
        for (const QString& strPart : expected)
        {
            const qsizetype nAt = strText.indexOf(strPart, nFrom);
            QVERIFY2(nAt >= 0,
                     qPrintable(QStringLiteral("\"%1\" is missing or out of order in:\n%2")
                                    .arg(strPart, strText)));
            nFrom = nAt + strPart.size();
        }
        QCOMPARE(strText.count(u'\f'), 1);
        // One font, of fixed pitch.
        const QString strFonts = PdfTool(QStringLiteral("pdffonts"), {strPdf});
        QVERIFY2(strFonts.contains(QStringLiteral("Mono")) ||
                     strFonts.contains(QStringLiteral("Courier")),
                 qPrintable(strFonts));
    }

    // A text longer than a page goes on over the next pages, each numbered; a line
    // wider than the page goes on in the next line, nothing cut off.
    void LongTextsBreakIntoNumberedPages()
    {
        QString strLong;
        for (int i = 1; i <= 150; ++i)
            strLong += QStringLiteral("line %1\n").arg(i);
        const QString strWide = QString(70, u'a') + QString(70, u'b') + QStringLiteral("END");
        strLong += strWide;
        Edit(IDC_CPP_HEADER)->setPlainText(strLong);
        const QString strPdf = FilePath(QStringLiteral("long.pdf"));
        PressCtrlP(PrintTo(strPdf));
        const QString strText = PdfText(strPdf);
        const QStringList pages = strText.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(strText));
        for (qsizetype i = 0; i < pages.size(); ++i)
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1").arg(i + 1)), qPrintable(pages[i]));
        QVERIFY(strText.contains(QStringLiteral("line 1\n")));
        QVERIFY(strText.contains(QStringLiteral("line 150")));
        QString strJoined = strText;
        strJoined.remove(u'\n').remove(u' ').remove(u'\f');
        QVERIFY(strJoined.contains(strWide));
    }

    // The Print dialog offers the pages the job has, 1 to the last, and every margin
    // of the printed page is at least 10 mm: no text closer to the edge.
    void TheDialogOffersTheRealPagesAndTheMarginsHold()
    {
        QString strLong;
        for (int i = 1; i <= 400; ++i)
            strLong += QStringLiteral("line %1\n").arg(i);
        Edit(IDC_CPP_HEADER)->setPlainText(strLong);
        const QString strPdf = FilePath(QStringLiteral("range.pdf"));
        int nMin = 0;
        int nMax = 0;
        QPair<int, int> range;
        QMarginsF margins;
        PressCtrlP(
            [&](QPrintDialog& dlg)
            {
                nMin = dlg.minPage();
                nMax = dlg.maxPage();
                range = {dlg.printer()->fromPage(), dlg.printer()->toPage()};
                margins = dlg.printer()->pageLayout().margins(QPageLayout::Millimeter);
                PrintTo(strPdf)(dlg);
            });
        const int nPrinted = int(PdfText(strPdf).split(u'\f', Qt::SkipEmptyParts).size());
        QVERIFY(nPrinted >= 5);
        QCOMPARE(nMin, 1);
        QCOMPARE(nMax, nPrinted);
        QCOMPARE(range, qMakePair(1, nPrinted));
        for (double dMargin : {margins.left(), margins.top(), margins.right(), margins.bottom()})
            QVERIFY2(dMargin >= 10 - 0.01, qPrintable(QString::number(dMargin)));
        // Where the words are on the first page, in points: 10 mm is 28.35 points, the
        // margin as the printer's pixels have it, not as the layout was asked for.
        const QString strBoxes =
            PdfTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), strPdf, "-"});
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
        int nWords = 0;
        for (const QRegularExpressionMatch& match : word.globalMatch(strBoxes))
        {
            ++nWords;
            QVERIFY2(match.captured(1).toDouble() >= 28.34 && match.captured(2).toDouble() >= 28.34,
                     qPrintable(match.captured(0)));
        }
        QVERIFY(nWords > 0);
    }

    void CancelPrintsNothing()
    {
        const QString strPdf = FilePath(QStringLiteral("none.pdf"));
        PressCtrlP(
            [&](QPrintDialog& dlg)
            {
                dlg.printer()->setOutputFormat(QPrinter::PdfFormat);
                dlg.printer()->setOutputFileName(strPdf);
                dlg.reject();
            });
        QVERIFY(!QFile::exists(strPdf));
    }

    // A file that cannot be written (a folder stands in its place) is reported, not
    // passed over as printed.
    void AFileThatCannotBeWrittenIsReported()
    {
        const QString strPdf = FilePath(QStringLiteral("folder.pdf"));
        QVERIFY(QDir().mkpath(strPdf));
        auto pMessages = std::make_shared<QStringList>();
        PressCtrlP(
            [&](QPrintDialog& dlg)
            {
                AnswerNextMessageBox(
                    [pMessages](QMessageBox& box)
                    {
                        *pMessages << box.text();
                        box.accept();
                    });
                PrintTo(strPdf)(dlg);
            });
        QCOMPARE(*pMessages, QStringList{"The document could not be printed: the printer or the "
                                         "file could not be opened."});
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CTolvaneApp app(argc, argv);
    CPrintingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PrintingTest.moc"
