// The route of commands through the document/view layer: view, document, document
// window, main window, application; and what a dialog passes on to its owner.
#include "UiTestSupport.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/View.h"
#include "framework/dialogs/Dialog.h"
#include "framework/frames/MDIChildWnd.h"
#include "framework/frames/MDIFrameWnd.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include <memory>

namespace
{

// Who answered the last command.
QString g_strAnsweredBy;

// Commands of the test: each target answers the ids from kViewCmd up to its own, so
// that a command answered by several targets shows which of them comes first. The
// application also answers kDisabledByDocument, which the document disables.
constexpr unsigned kViewCmd = 0x8010;
// The ranges overlap on purpose: 0x8020 is answered by document, frame and application, but not by
// the view, so the name recorded shows who was asked first.
constexpr unsigned kDocumentCmd = 0x8020;
constexpr unsigned kFrameCmd = 0x8030;
constexpr unsigned kAppCmd = 0x8040;
constexpr unsigned kDisabledByDocument = 0x8050;
// Above 0x8050, the upper end of the application's range, so that even the last target turns it
// down.
constexpr unsigned kNobodysCmd = 0x8060;
constexpr unsigned kDialogOnlyCmd = 0x7000;

// The end of the route: it answers 0x8010 to 0x8050 and so catches whatever the targets before it
// let through.
class CTestApp : public QApplication, public CCmdTarget
{
public:
    using QApplication::QApplication;
    bool OnCmdMsg(unsigned nId, unsigned, CCmdUI* pUpdate) override
    {
        if (nId < kViewCmd || nId > kDisabledByDocument)
            return false;
        // A null pUpdate means the command is run; otherwise only its state is asked for.
        // Recording runs alone keeps a state query from passing for an answer.
        if (!pUpdate)
            g_strAnsweredBy = QStringLiteral("app");
        return true;
    }
};

class CTestDoc : public CDocument
{
public:
    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override
    {
        // Only the state query is claimed. A run of 0x8050 would get past the document to the
        // application and be recorded as "app", so an empty answer proves that the disabled state
        // stopped the command before it was sent.
        if (nId == kDisabledByDocument && pUpdate)
        {
            pUpdate->Enable(false);
            return true;
        }
        if (nId >= kViewCmd && nId <= kDocumentCmd)
        {
            if (!pUpdate)
                g_strAnsweredBy = QStringLiteral("document");
            return true;
        }
        return CDocument::OnCmdMsg(nId, nCode, pUpdate);
    }

protected:
    // Reading and writing report success without touching a file, so the tests depend on no file
    // contents.
    bool ReadFromFile(const QString&, QString&) override { return true; }
    bool WriteToFile(const QString&, QString&) override { return true; }
    QString SaveChangesPrompt() const override { return QStringLiteral("save?"); }
    QString ProposedSaveAsName() const override { return GetTitle(); }
};

class CTestView : public CView
{
public:
    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override
    {
        // The view claims this one id, which lets 0x8020 get past it and show the document's place
        // on the route.
        if (nId == kViewCmd)
        {
            if (!pUpdate)
                g_strAnsweredBy = QStringLiteral("view");
            return true;
        }
        return CView::OnCmdMsg(nId, nCode, pUpdate);
    }
};

class CTestFrame : public CMDIFrameWnd
{
protected:
    // This hook covers the frame's own turn only. Its range includes the ids of view and document,
    // yet with a document window open those two are expected to answer first.
    bool OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override
    {
        if (nId >= kViewCmd && nId <= kFrameCmd)
        {
            if (!pUpdate)
                g_strAnsweredBy = QStringLiteral("frame");
            return true;
        }
        return CMDIFrameWnd::OnFrameCmdMsg(nId, nCode, pUpdate);
    }
};

} // namespace

// Every test gets a new frame and a new template, so untitled documents are numbered from Tolvan1
// again and no test depends on the one before it.
class CCommandRouteTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CMultiDocTemplate> m_pTemplate;
    std::unique_ptr<CTestFrame> m_pFrame;

    // Sends a command through the frame as a user's choice would go, and returns who answered. The
    // name is global and outlives a command, so it is cleared first; an empty result means that
    // nobody ran it.
    QString Run(unsigned nId)
    {
        g_strAnsweredBy.clear();
        m_pFrame->RunIfEnabled(nId);
        return g_strAnsweredBy;
    }

private slots:
    void init()
    {
        m_pFrame = std::make_unique<CTestFrame>();
        QVERIFY(m_pFrame->LoadFrame(IDR_MAINFRAME, IDR_TOLVANTYPE, ID_FILE_MRU_FILE1,
                                    ID_FILE_MRU_FILE4));
        m_pTemplate = std::make_unique<CMultiDocTemplate>(
            IDR_TOLVANTYPE, [] { return std::make_unique<CTestDoc>(); },
            [] { return new CTestView; });
        // The two are tied both ways: the template puts its document windows into the frame's
        // area, and the frame holds a plain pointer to the template, which must therefore outlive
        // it.
        m_pTemplate->SetMdiArea(m_pFrame->MdiArea());
        m_pFrame->SetDocTemplate(m_pTemplate.get());
        m_pFrame->show();
    }
    void cleanup()
    {
        // The frame goes first, while the documents its views show are still held by the template.
        m_pFrame.reset();
        m_pTemplate.reset();
    }

    void FirstTargetOnTheRouteTakesTheCommand_data()
    {
        QTest::addColumn<bool>("bDocumentWindow");
        QTest::addColumn<unsigned>("nId");
        // An empty name stands for two expectations: no target ran the command, and its action is
        // disabled.
        QTest::addColumn<QString>("strAnsweredBy");
        QTest::newRow("view before all") << true << kViewCmd << "view";
        QTest::newRow("document after the view") << true << kDocumentCmd << "document";
        QTest::newRow("frame after the document") << true << kFrameCmd << "frame";
        QTest::newRow("application last") << true << kAppCmd << "app";
        QTest::newRow("nobody's is dropped") << true << kNobodysCmd << "";
        QTest::newRow("disabled by the document") << true << kDisabledByDocument << "";
        QTest::newRow("no window: the frame first") << false << kViewCmd << "frame";
        QTest::newRow("no window: the application") << false << kAppCmd << "app";
        // The same id as in the row "disabled by the document": with no document on the route
        // nothing turns it off, and the application answers.
        QTest::newRow("no window: nothing disables") << false << kDisabledByDocument << "app";
    }
    void FirstTargetOnTheRouteTakesTheCommand()
    {
        QFETCH(bool, bDocumentWindow);
        QFETCH(unsigned, nId);
        QFETCH(QString, strAnsweredBy);
        // An empty path makes a new untitled document with its window, which puts a view and a
        // document on the route.
        if (bDocumentWindow)
            QVERIFY(m_pTemplate->OpenDocumentFile(QString()));
        QCOMPARE(Run(nId), strAnsweredBy);
        QAction* pAction = m_pFrame->Action(nId);
        m_pFrame->UpdateCommandUI();
        // The state has to agree with the run: 0x8040 ends at "app" and is enabled, 0x8060 ends at
        // nobody and is disabled.
        QCOMPARE(pAction->isEnabled(), !strAnsweredBy.isEmpty());
    }

    void RouteFollowsTheActiveDocumentWindow()
    {
        CDocument* pFirst = m_pTemplate->OpenDocumentFile(QString());
        CDocument* pSecond = m_pTemplate->OpenDocumentFile(QString());
        QCOMPARE(pSecond->GetTitle(), QStringLiteral("Tolvan2"));
        // The first document is made active although the second was opened later, so closing the
        // latest one would fail the test.
        m_pFrame->MdiArea()->setActiveSubWindow(pFirst->Views().front()->GetParentFrame());
        pFirst->SetModifiedFlag(false);
        pSecond->SetModifiedFlag(true);
        // Close goes to the active window's document: the unmodified one, no question.
        m_pFrame->RunIfEnabled(ID_FILE_CLOSE);
        // The count is checked first because a failed QCOMPARE leaves the test, and front() needs
        // a list that is not empty.
        QCOMPARE(m_pTemplate->Documents().size(), std::size_t(1));
        QCOMPARE(m_pTemplate->Documents().front().get(), pSecond);
    }

    void DialogPassesItsOwnersCommandsOnly_data()
    {
        QTest::addColumn<unsigned>("nId");
        QTest::addColumn<QString>("strAnsweredBy");
        QTest::newRow("view through the owner") << kViewCmd << "view";
        QTest::newRow("application at the end") << kAppCmd << "app";
        QTest::newRow("below 0x8000 stays") << kDialogOnlyCmd << "";
    }
    void DialogPassesItsOwnersCommandsOnly()
    {
        QFETCH(unsigned, nId);
        QFETCH(QString, strAnsweredBy);
        CDocument* pDocument = m_pTemplate->OpenDocumentFile(QString());
        // The view is the dialog's owner. The command is handed straight to the dialog, not
        // through Run, which would start at the frame; hence the clearing by hand below.
        CDialog dlg(IDD_NEWCLASS, pDocument->Views().front());
        g_strAnsweredBy.clear();
        dlg.OnCmdMsg(nId, CN_COMMAND, nullptr);
        QCOMPARE(g_strAnsweredBy, strAnsweredBy);
    }

    void DocumentGoesWithItsLastView()
    {
        CDocument* pDocument = m_pTemplate->OpenDocumentFile(QString());
        // Opens a second window on the same document: the views grow to two while the document
        // stays one, and the new title gets the window number 2.
        CMDIChildWnd* pSecond = m_pTemplate->CreateNewFrame(pDocument);
        QCOMPARE(pDocument->Views().size(), std::size_t(2));
        QCOMPARE(pSecond->windowTitle(), QStringLiteral("Tolvan1:2"));
        QVERIFY(pSecond->close());
        QCOMPARE(pDocument->Views().size(), std::size_t(1));
        // With a single window left the title carries no window number.
        QCOMPARE(pDocument->Views().front()->GetParentFrame()->windowTitle(),
                 QStringLiteral("Tolvan1"));
        // Closing the last window also removes the document from the template that owns it, so
        // pDocument must not be used after this.
        QVERIFY(pDocument->Views().front()->GetParentFrame()->close());
        QVERIFY(m_pTemplate->Documents().empty());
    }

    void FailedNewDocumentDoesNotAdvanceTheCounter()
    {
        struct CFailingDoc : CTestDoc
        {
            bool OnNewDocument() override { return false; }
        };
        // Captured by reference, so one template can fail first and succeed later. It has to be
        // the same template, or the second try would say nothing about the counter.
        bool bFail = true;
        CMultiDocTemplate docTemplate(
            IDR_TOLVANTYPE,
            [&]() -> std::unique_ptr<CDocument>
            {
                if (bFail)
                    return std::make_unique<CFailingDoc>();
                return std::make_unique<CTestDoc>();
            },
            [] { return new CTestView; });
        docTemplate.SetMdiArea(m_pFrame->MdiArea());
        QCOMPARE(docTemplate.OpenDocumentFile(QString()), nullptr);
        QVERIFY(docTemplate.Documents().empty());
        bFail = false;
        // Had the failed try used up a number, this title would be Tolvan2.
        QCOMPARE(docTemplate.OpenDocumentFile(QString())->GetTitle(), QStringLiteral("Tolvan1"));
        // This template is local and ends before m_pFrame, whose area holds its windows, so they
        // are closed while it still exists.
        docTemplate.CloseAllDocuments();
    }

    // The File menu shows the recent files in the commands LoadFrame was given,
    // however many the list holds.
    void RecentFileItemsAreTheCommandsGiven()
    {
        // Offers three texts for a range of two commands, so "c" is left without an item.
        struct CRecentFrame : CMDIFrameWnd
        {
            QStringList RecentFileMenuTexts() const override
            {
                return {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
            }
        } frame;
        QVERIFY(
            frame.LoadFrame(IDR_MAINFRAME, IDR_TOLVANTYPE, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2));
        QMenu* pFile = frame.CurrentMenus().front();
        // Emitting the signal stands in for opening the menu, which is when the recent items are
        // brought up to date.
        emit pFile->aboutToShow();
        QStringList shown;
        // The texts offered are one character long, which tells the recent items from the other
        // entries of the menu.
        for (QAction* pAction : pFile->actions())
            if (pAction->isVisible() && pAction->text().size() == 1)
                shown << pAction->text();
        QCOMPARE(shown, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(pFile->actions().contains(frame.Action(ID_FILE_MRU_FILE2)));
        QVERIFY(!pFile->actions().contains(frame.Action(ID_FILE_MRU_FILE3)));
        // With the first and last id swapped, LoadFrame has to report failure.
        QVERIFY(
            !frame.LoadFrame(IDR_MAINFRAME, IDR_TOLVANTYPE, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE1));
    }
};

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application object is constructed, so this must come before
    // it; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Written out instead of using QTEST_MAIN, because the application object itself must be a
    // CTestApp to take its place on the route.
    CTestApp app(argc, argv);
    CCommandRouteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CommandRouteTest.moc"
