// The Preview window as a user meets it: View > Preview, what it shows beside the
// Create Class and More dialogs and the document windows, the files on disk, refused
// runs, and its state kept across runs. Each test starts the application afresh with
// its own settings folder and working folder.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/BaseVirtualsLook.h"
#include "app/DesktopFormatter.h"
#include "app/MoreDlg.h"
#include "app/NewClassDlg.h"
#include "app/OverridesPane.h"
#include "app/PreviewWnd.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "app/TolvaneMainFrame.h"
#include "app/TolvaneView.h"
#include "document/StylePresets.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/WaitBox.h"
#include "framework/frames/ControlBars.h"
#include "framework/frames/MDIChildWnd.h"
#include "framework/widgets/CodeView.h"
#include "framework/widgets/CppHighlighter.h"
#include "resources/ResourceIds.h"
#include "support/LineDiff.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace
{

// Counts the message boxes that come up while it lives, answering each with its
// default button.
struct CMessageBoxWatch
{
    // Texts in the order the boxes came up. Tests that expect no box compare this list with an
    // empty one, so an unexpected box is answered and then reported by the failed comparison,
    // where an unanswered one would stop the test.
    QStringList m_messages;
    QTimer m_timer;

    // A modal box runs an event loop of its own inside the call that opened it, so the test's code
    // stands still while the box is up. The timer goes on firing in that inner loop, which is how
    // the box gets its answer. The timer is a member, so the watching ends with the object.
    CMessageBoxWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(
            &m_timer, &QTimer::timeout,
            [this]
            {
                if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                {
                    // Taken down before the button is pressed, because the press ends the box.
                    m_messages << pBox->text();
                    // A box for which no default button was set gives null here; accept() then
                    // ends it.
                    pBox->defaultButton() ? pBox->defaultButton()->click() : pBox->accept();
                }
            });
        m_timer.start();
    }
};

// The options of one Create Class run, set in the dialogs as a user would.
struct COptionSet
{
    const char* szName;
    QString strClass;
    QString strBase;
    // The words are keys of SectionIds(). Each named box gets one click, which turns it over, so a
    // word belongs here only if its box starts ticked.
    QStringList offBoxes; // by id
    int nKindId = 0;      // a kind button of the More dialog, 0 for no More run
    // Typed into the More dialog only when nKindId is not 0; an empty text types nothing.
    QString strSchema;
};

// Ties the words used in COptionSet::offBoxes to the dialog's control ids. The lookup is by at(),
// which throws for a word that is not in the map, so a new word needs its entry here first.
const std::map<QString, int>& SectionIds()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::map<QString, int> ids = {
        {"operator=", IDC_OPERATOR_ASSIGN},         {"copy", IDC_COPY_CONSTRUCTOR},
        {"destructor", IDC_VIRTUAL_DESTRUCTOR},     {"protected", IDC_PROTECTED_DATA},
        {"public functions", IDC_PUBLIC_FUNCTIONS},
    };
    return ids;
}

// A base class with two pure virtual functions and one that is not.
constexpr const char* kShapeHeader = R"(#pragma once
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

// The same base, which a unique_ptr member makes impossible to copy: nothing in its
// text says so, only what libclang reads of it.
constexpr const char* kUncopyableShapeHeader = R"(#pragma once
#include <memory>
namespace geo {
class Shape {
public:
    virtual ~Shape() = default;
    virtual double area() const = 0;
    virtual void scale(double factor) { (void)factor; }
    virtual void draw() const = 0;
private:
    std::unique_ptr<int> m_p;
};
}
)";

// Replaces whatever the file held. The folder has to exist already, since QFile makes none; the
// tests call mkpath() first for files in a subfolder.
void WriteText(const QString& strPath, const char* szText)
{
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(szText);
}

} // namespace

// A clang-format in the test's hands: it puts a comment line before each text and,
// while held, keeps the text until it is let go.
class CHeldFormatter : public CCodeFormatter
{
public:
    // Gives one result for each job, in the order of the jobs. The caller's thread stops here
    // while the formatter is held, so it must not be the test's own thread: that one has to go on
    // to call Hold(false).
    std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override
    {
        std::unique_lock lock(m_mutex);
        // The wait gives up the mutex while it sleeps, which lets Hold() take it. The condition is
        // looked at before the first sleep and after each wake-up, so a formatter that is not held
        // goes straight through and a chance wake-up changes nothing.
        m_cv.wait(lock, [this] { return !m_bHeld; });
        std::vector<std::string> results;
        for (const CFormatJob& job : jobs)
            results.push_back("// formatted\n" + job.m_strText);
        return results;
    }
    // Hold(true) stops only calls that have not yet passed the wait in Format(); a call already
    // making its results finishes first, since it has the mutex. So a test that wants the text
    // kept back holds the formatter before it makes the change that asks for formatting.
    void Hold(bool bHeld)
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = bHeld;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHeld = false;
};

// QtTest calls init() before and cleanup() after each test function, and again for each data row.
// A test usually writes its style files first, then calls Start(), opens the Preview and works in
// the dialog through WithCreateClass(). What is seen inside the dialog is copied to local
// variables and checked after it has closed, because by then the Preview may show the view's own
// options again.
class CPreviewTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init(), so that no file or setting of one test or data row reaches the next. It
    // has to outlive the application of the test, whose settings file lies in it.
    std::unique_ptr<QTemporaryDir> m_pDir;

    QString FilePath(const QString& strName) const { return m_pDir->filePath(strName); }
    // Inside the folder of the test, so the settings last from one Start() to the next within a
    // test and no further.
    QString SettingsPath() const
    {
        return m_pDir->filePath(QStringLiteral("config/halvern/TOLVANE.INI"));
    }

    // InitInstance() may put up the About box and wait for it, so a timer closes that box from
    // within its event loop. Only a modal window with that exact title is accepted; another one is
    // left alone. The timer is local and stops when Start() returns, so it does not touch dialogs
    // the test opens later.
    void Start()
    {
        // The arguments of this program are meant for QtTest, for example the name of the one test
        // function to run. The application is started with an empty command line in their place.
        App().SetCommandLine(QString());
        QTimer about;
        about.setInterval(5);
        connect(&about, &QTimer::timeout,
                []
                {
                    QWidget* pModal = QApplication::activeModalWidget();
                    if (pModal && pModal->windowTitle() == QLatin1String("About Halvern"))
                        static_cast<QDialog*>(pModal)->accept();
                });
        about.start();
        QVERIFY(App().InitInstance());
    }

    // Null while the window is closed. The tests ask again after each close or restart and keep no
    // pointer across one, because opening it again may make another window.
    CPreviewWnd* Preview() { return Frame().PreviewWnd(); }

    // Waits until the Preview has caught up with every change, clang-format's work
    // included.
    bool Settled()
    {
        return QTest::qWaitFor(
            [this]
            { return Preview() && !Preview()->IsRefreshPending() && !Preview()->IsFormatting(); },
            kFormatTimeoutMilliseconds + 2000);
    }

    // The inner Preview() is the window, the outer one the texts it holds. The bytes come back as
    // a copy, so a test can keep them while the Preview moves on. Line ends are those of the file
    // to be written, CR LF unless a style says otherwise. The window must be open.
    std::string HeaderBytes() { return Preview()->Preview().m_header.m_strBytes; }
    std::string ImplementationBytes() { return Preview()->Preview().m_implementation.m_strBytes; }

    // Runs the view's Create Class with fnInside inside the dialog; fnInside must end
    // it. A check that fails inside leaves the dialog to be cancelled here.
    void WithCreateClass(const std::function<void(CNewClassDlg&)>& fnInside)
    {
        // The first function opens the dialog and does not come back until it has ended; the
        // second is run meanwhile with the dialog. Thus the results set by fnInside are complete
        // when WithCreateClass() returns. The cast relies on the modal window being the Create
        // Class dialog, so fnInside has to end any dialog it opens on top before it returns.
        WhileModal([this] { ActiveView()->OnNewClass(); },
                   [fnInside](QWidget& w)
                   {
                       // Made before fnInside runs, so that it acts on each way out of it: a plain
                       // end, an early return or a failed QVERIFY, which returns from the lambda
                       // only.
                       CEndIfOpen guard{w};
                       fnInside(static_cast<CNewClassDlg&>(w));
                   });
    }

    // Starts with the Preview open and CShape written into shape.h and shape.cpp by
    // Create Class, whose options the view then keeps.
    void StartWithShapeWritten()
    {
        // Leaves two things the tests build on: files on disk that match the Preview, and a view
        // that remembers CShape and shape. A later Create Class in the same test therefore starts
        // with both names filled in, and a change to the view's texts alone makes a difference to
        // the files.
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("shape"));
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
    }

private slots:
    void init()
    {
        m_pDir = FreshFolder();
        // One moment for the whole test, so that <Today> does not move.
        qputenv("SOURCE_DATE_EPOCH", "794567100");
    }

    // Also called in the middle of OpenOrClosedIsKeptAcrossRuns(), to end one run of the
    // application before the next. If a check fails between the two, QtTest calls it again with no
    // application started, so it has to bear a second call.
    void cleanup()
    {
        // The application ends before its formatter is changed. The second call takes away the
        // formatter set by StaysLiveWhileClangFormatWorks(), which would otherwise put its comment
        // line before the texts of the tests after it.
        EndApplication();
        UseDesktopFormatter(nullptr);
    }

    void ViewMenuOpensAndClosesItWithACheckMark()
    {
        // Goes through three ways of closing, the menu command, the close box and Escape, and
        // looks each time at both the window and the check mark, because the last two do not pass
        // through the menu item.
        Start();
        QMenu* pView = nullptr;
        for (QAction* pAction : Frame().menuBar()->actions())
            if (pAction->text() == QLatin1String("&View"))
                pView = pAction->menu();
        QVERIFY(pView);
        QStringList items;
        for (QAction* pAction : pView->actions())
            items << pAction->text();
        // The whole list is compared, so an item added to the View menu, or a changed order, has
        // to be entered here too.
        QCOMPARE(items, (QStringList{"&Toolbar", "&Status Bar", "&Preview"}));
        QAction* pPreview = Frame().Action(ID_VIEW_PREVIEW);
        QCOMPARE(pPreview->statusTip(),
                 QStringLiteral("Show or hide the files Create Files would write"));

        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        // The check mark is brought up to date by UpdateCommandUI(). It is called by hand before
        // each look at isChecked(), since the test gives the application no idle time of its own.
        Frame().UpdateCommandUI();
        QVERIFY(Preview());
        QVERIFY(Preview()->isVisible());
        QVERIFY(pPreview->isChecked());
        // Its own window, beside the main window's chain: window-modal dialogs leave it.
        QVERIFY(!Preview()->parentWidget());
        // The window handle exists only once the window has been shown, so this stands after the
        // check that it is visible.
        QVERIFY(!Preview()->windowHandle()->transientParent());

        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        Frame().UpdateCommandUI();
        QVERIFY(!Preview());
        QVERIFY(!pPreview->isChecked());

        // The close box ends it too, and so does Escape.
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QVERIFY(Preview()->close());
        // Gives the event loop a turn so that the closing can run to its end before Preview() is
        // asked. The menu command above needs no such turn.
        QCoreApplication::processEvents();
        Frame().UpdateCommandUI();
        QVERIFY(!Preview());
        QVERIFY(!pPreview->isChecked());
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        Frame().UpdateCommandUI();
        QVERIFY(pPreview->isChecked());
        QTest::keyClick(Preview(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        Frame().UpdateCommandUI();
        QVERIFY(!Preview());
        QVERIFY(!pPreview->isChecked());
    }

    // Open or closed, and where the user put it, unless that place covers the main
    // window's menu bar or status bar, when it opens beside it anew.
    void OpenOrClosedIsKeptAcrossRuns()
    {
        // Runs the application four times on one settings file. The first run moves the window,
        // the second finds it there and puts it over the menu bar, the third places it anew and
        // closes it, and the fourth finds it closed.
        Start();
        // A small main window at the top left, with room beside it.
        Frame().SetNormalFrameRect(QRect(0, 0, 300, 250));
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        // resize() counts the inside of the window and frameGeometry() the frame as well. Taking
        // the same 20 by 10 from both leaves the frame's borders out of the sum. The main window
        // is 300 wide from 0, so a left edge of 330 clears it, and that 330 is what the settings
        // file must hold.
        const QRect moved(QPoint(330, 40), Preview()->frameGeometry().size() - QSize(20, 10));
        Preview()->resize(Preview()->size() - QSize(20, 10));
        Preview()->move(moved.topLeft());
        // Lets the move and the new size reach the window before the application ends and its
        // place is written.
        QCoreApplication::processEvents();
        // Ends the run, which writes the settings; the file is read only after this.
        cleanup();
        QVERIFY2(ReadAll(SettingsPath()).contains("preview=1\npreviewlft=330\n"),
                 ReadAll(SettingsPath()));

        Start();
        QVERIFY(Preview() && Preview()->isVisible());
        QCOMPARE(Preview()->frameGeometry(), moved);
        // Over the main window's menu bar: the next start places it anew.
        Preview()->move(Frame().geometry().topLeft());
        QCoreApplication::processEvents();
        cleanup();
        Start();
        QVERIFY(Preview() && Preview()->isVisible());
        // The menu bar knows its place only within its window. It is mapped to the screen to be
        // comparable with frameGeometry(), and taken from the main window of this run.
        const QRect menu(Frame().menuBar()->mapToGlobal(QPoint(0, 0)), Frame().menuBar()->size());
        QVERIFY2(!Preview()->frameGeometry().intersects(menu),
                 qPrintable(QDebug::toString(Preview()->frameGeometry())));
        // Closed by the user's command, which is to be kept as closed. In the runs before, the
        // window was still open when the application ended, and that was kept as open.
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        cleanup();
        QVERIFY(ReadAll(SettingsPath()).contains("preview=0\n"));

        Start();
        QVERIFY(!Preview());
    }

    // Beside the main window wherever it is on the screen, not over it: to its right,
    // to its left, or below it when neither side has room.
    void OpensBesideTheMainWindow_data()
    {
        // The number picks the left edge from the nLefts array of the test, so the rows keep the
        // order of that array.
        QTest::addColumn<int>("nWhere");
        QTest::newRow("main window on the left") << 0;
        QTest::newRow("main window in the centre") << 1;
        QTest::newRow("main window on the right") << 2;
    }
    void OpensBesideTheMainWindow()
    {
        QFETCH(int, nWhere);
        Start();
        const QRect screen = Frame().screen()->availableGeometry();
        // The size decides which places are left. On a screen of 800 by 600 the main window is 360
        // by 360. At the left or right edge it leaves 440 beside it. In the centre it leaves only
        // 220 on each side, but 240 below, which is the case where the Preview has to go
        // underneath.
        const QSize size(screen.width() * 45 / 100, screen.height() * 6 / 10);
        // QRect::right() is the last column inside, one less than left plus width. With a screen
        // from 0 to 799 and a width of 360 the third entry is 799 + 1 - 360 = 440, which puts the
        // window's last column on the screen's last.
        const int nLefts[] = {screen.left(), screen.left() + (screen.width() - size.width()) / 2,
                              screen.right() + 1 - size.width()};
        Frame().SetNormalFrameRect(QRect(QPoint(nLefts[nWhere], screen.top()), size));
        QCoreApplication::processEvents();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QVERIFY(Preview());
        // The main window and the Preview are measured only after the event loop has dealt with
        // their placing.
        QCoreApplication::processEvents();
        const QRect main = Frame().frameGeometry();
        const QRect preview = Preview()->frameGeometry();
        QVERIFY2(!preview.intersects(main),
                 qPrintable(QDebug::toString(preview) + QDebug::toString(main)));
        QVERIFY(screen.contains(preview));
        // Only the centred window forces the Preview below. bottom() is the last row inside, so
        // the sum means that the two frames touch, with no gap and no shared row.
        if (nWhere == 1)
            QCOMPARE(preview.top(), main.bottom() + 1);
    }

    // The main window's keys work while the Preview has the keyboard: New, the Little
    // Help, the next document window.
    void MainWindowKeysWorkFromIt()
    {
        Start();
        // Start() has already opened a document window. This makes a second one, so that Ctrl+F6
        // has another window to go to.
        Frame().RunIfEnabled(ID_FILE_NEW);
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QVERIFY(Preview());
        Preview()->activateWindow();
        // Waits until the Preview really is the active window; otherwise the keys would say
        // nothing about a Preview that has the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(Preview()));
        // Both are read before any key. Ctrl+F6 is tried before Ctrl+N, because a new document
        // becomes the active window as well and would hide whether Ctrl+F6 did anything.
        const std::size_t nWindows = Frame().DocumentWindows().size();
        CMDIChildWnd* pActive = Frame().MDIGetActive();
        QTest::keyClick(Preview(), Qt::Key_F6, Qt::ControlModifier);
        QVERIFY(Frame().MDIGetActive() != pActive);
        QTest::keyClick(Preview(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Frame().DocumentWindows().size(), nWindows + 1);
        // Shows that the help window is not there yet, so that finding it below is the work of F1.
        QVERIFY(!Frame().UsageDlg());
        QTest::keyClick(Preview(), Qt::Key_F1);
        QVERIFY(Frame().UsageDlg());
    }

    void ShowsWhatCreateFilesThenWrites_data()
    {
        // The number is an index into the sets array of the test, so the rows and that array must
        // stay in the same order. A new set needs an entry in both.
        QTest::addColumn<int>("nSet");
        QTest::newRow("defaults") << 0;
        QTest::newRow("sections off") << 1;
        QTest::newRow("base class, More with SERIAL") << 2;
        QTest::newRow("base class, More with None") << 3;
    }
    void ShowsWhatCreateFilesThenWrites()
    {
        QFETCH(int, nSet);
        // The sets differ in what decides the generated text: sections left out, a base class, and
        // a kind chosen in More. The two sets without a kind never open More. The last one does,
        // to choose None, and types no schema.
        const COptionSet sets[] = {
            {"defaults", "CShape", "", {}, 0, ""},
            {"sections off", "CShape", "", {"operator=", "copy", "protected"}, 0, ""},
            {"serial", "CShape", "CObject", {"destructor"}, IDC_KIND_SERIAL, "3"},
            {"none", "CLine", "CObject", {"public functions"}, IDC_KIND_NONE, ""},
        };
        const COptionSet& set = sets[nSet];
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("sub"))));

        // Filled just before OK is pressed and compared with the files afterwards. If the Preview
        // does not settle, they stay empty and the first comparison after the dialog fails.
        std::string strShownHeader;
        std::string strShownImplementation;
        QString strTitle;
        QString strStateBefore;
        QString strStatus;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), set.strClass);
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME), set.strBase);
                // Typed with a capital S on purpose: the titles and files checked below are called
                // shape.h and shape.cpp, so the change to small letters is covered too. The folder
                // part goes into the path but not into the Preview's title.
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("sub/Shape"));
                for (const QString& strBox : set.offBoxes)
                    ClickThroughWindow(d.GetDlgItem(SectionIds().at(strBox)));
                // More is opened from inside Create Class, so a second modal dialog runs on top of
                // the first. It is ended with OK here, which hands its options to Create Class
                // before the Preview is read.
                if (set.nKindId)
                    WhileModal([&] { ClickThroughWindow(d.GetDlgItem(IDC_MORE)); },
                               [&](QWidget& w)
                               {
                                   auto& more = static_cast<CMoreDlg&>(w);
                                   ClickThroughWindow(more.GetDlgItem(set.nKindId));
                                   QTest::keyClicks(more.GetDlgItem(IDC_SCHEMA), set.strSchema);
                                   ClickThroughWindow(more.GetDlgItem(IDOK));
                               });
                // Everything above may still be waiting to be shown. Without this wait the texts
                // taken next could be those of an earlier key or click.
                if (!Settled())
                    return;
                strShownHeader = HeaderBytes();
                strShownImplementation = ImplementationBytes();
                strTitle = Preview()->windowTitle();
                strStateBefore = Preview()->HeaderState();
                strStatus = Preview()->StatusText();
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        QCOMPARE(strTitle, QStringLiteral("Preview - shape.h, shape.cpp"));
        QCOMPARE(strStateBefore, QStringLiteral("shape.h: new file"));
        QCOMPARE(strStatus, QStringLiteral("CR LF, code page 1252"));
        // Guards the comparisons that follow: if nothing had been shown and nothing written, two
        // empty texts could be equal and the test would pass for the wrong reason.
        QVERIFY(!strShownHeader.empty());
        QCOMPARE(ReadAll(FilePath(QStringLiteral("sub/shape.h"))).toStdString(), strShownHeader);
        QCOMPARE(ReadAll(FilePath(QStringLiteral("sub/shape.cpp"))).toStdString(),
                 strShownImplementation);

        // Back with the view's options, which took the run's, the More options too: the
        // files just written, now on disk.
        QVERIFY(Settled());
        QCOMPARE(HeaderBytes(), strShownHeader);
        QCOMPARE(Preview()->HeaderState(),
                 QStringLiteral("shape.h: identical to the file on disk"));
        QCOMPARE(Preview()->ImplementationState(),
                 QStringLiteral("shape.cpp: identical to the file on disk"));
    }

    void FollowsTheDialogsAtEveryKeyAndClick()
    {
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QStringList seen;
        bool bOperatorGone = false;
        bool bSerialShown = false;
        bool bSerialGoneOnCancel = false;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                auto* pName = d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME);
                // The file name and the base go in first. The class name is then the last thing
                // needed, so the Preview has files to show from its first letter on.
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("shape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME), QStringLiteral("CObject"));
                pName->setFocus();
                // One key at a time with a wait after each, so that every step is seen. Typed in
                // one go, the Preview could pass over the names in between.
                for (QChar c : QStringLiteral("CSh"))
                {
                    QTest::keyClick(pName, c.toLatin1());
                    if (!Settled())
                        return;
                    const std::string strHeader = HeaderBytes();
                    // Cuts out the words from "class" to the end of the name. The match starts at
                    // the CR, so 2 steps over the line end and 8 over the line end and "class ".
                    // For CSh the next space is at nClass + 11, which gives a length of 11 - 2 =
                    // 9, "class CSh". The space is there because the class has a base.
                    const auto nClass = strHeader.find("\r\nclass ");
                    seen << QString::fromStdString(
                        strHeader.substr(nClass + 2, strHeader.find(' ', nClass + 8) - nClass - 2));
                }
                ClickThroughWindow(d.GetDlgItem(IDC_OPERATOR_ASSIGN));
                // Settled() comes first in the condition, so a Preview that never catches up gives
                // false and no old text is searched.
                bOperatorGone = Settled() && HeaderBytes().find("operator=") == std::string::npos;
                WhileModal([&] { ClickThroughWindow(d.GetDlgItem(IDC_MORE)); },
                           [&](QWidget& w)
                           {
                               auto& more = static_cast<CMoreDlg&>(w);
                               ClickThroughWindow(more.GetDlgItem(IDC_KIND_SERIAL));
                               QTest::keyClicks(more.GetDlgItem(IDC_SCHEMA), QStringLiteral("2"));
                               // Read while More is still open, which shows that the Preview
                               // follows that dialog before its OK. The 2 typed as the schema has
                               // to turn up in the header. The odd spelling is that of the
                               // generated text, so the search must keep it.
                               bSerialShown =
                                   Settled() &&
                                   ImplementationBytes().find("IMPLEMENT_SERIAL(CSh,CObject,") !=
                                       std::string::npos &&
                                   HeaderBytes().find("SERIAL_SCEME = 2 }") != std::string::npos;
                               ClickThroughWindow(more.GetDlgItem(IDCANCEL));
                           });
                // Cancel in More keeps the options of before.
                bSerialGoneOnCancel = Settled() && ImplementationBytes().find("IMPLEMENT_SERIAL") ==
                                                       std::string::npos;
            });
        // The lambda returns with Create Class still open; the guard in WithCreateClass() ends it.
        // That is the cancelling which the last check of this test depends on.
        QCOMPARE(seen, (QStringList{"class C", "class CS", "class CSh"}));
        QVERIFY(bOperatorGone);
        QVERIFY(bSerialShown);
        QVERIFY(bSerialGoneOnCancel);
        // Cancel: the view's own options again, with no class name yet.
        QVERIFY(Settled());
        QCOMPARE(Preview()->MessageText(),
                 QStringLiteral("Type a class name in Create Class to see the files."));
    }

    // A screen reader finds a frame named by its title, each pane labelled by its
    // heading, and in each pane's description the lines the gutter marks and those
    // with substituted text.
    void ScreenReadersFindAFrameWithLabelledPanes()
    {
        StartWithShapeWritten();
        auto* pEdit = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        // Keys go in at the cursor, so it is put at the end first. The new text then follows the
        // header's own last text and leaves the lines before it as they are on disk.
        pEdit->setFocus();
        pEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(pEdit, QStringLiteral("// for <ClassName>"));
        QVERIFY(Settled());

        QAccessibleInterface* pFrame = QAccessible::queryAccessibleInterface(Preview());
        QVERIFY(pFrame);
        QCOMPARE(pFrame->role(), QAccessible::Window);
        QCOMPARE(pFrame->text(QAccessible::Name), Preview()->windowTitle());

        QAccessibleInterface* pPane =
            QAccessible::queryAccessibleInterface(Preview()->HeaderView());
        QVERIFY(pPane);
        // Each entry pairs an object with the kind of relation. There must be exactly one label,
        // and its name is the state line, so the pane is announced with its file name and how it
        // stands to the disk.
        const auto labels = pPane->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), Preview()->HeaderState());

        // The line typed is the one that differs from the file on disk.
        const CLineMarks& marks = Preview()->HeaderView()->LineMarks();
        // The index of the first line that is not the same as on disk, counted from 0. If no line
        // differs the search gives the end, and the index equals the number of lines, which the
        // next check catches.
        const auto nChanged = std::find_if(marks.m_marks.begin(), marks.m_marks.end(),
                                           [](LineMark n) { return n != LineMark::Same; }) -
                              marks.m_marks.begin();
        QVERIFY(nChanged < qsizetype(marks.m_marks.size()));
        const QString strDescription = pPane->text(QAccessible::Description);
        QVERIFY2(strDescription.contains(QRegularExpression(
                     QStringLiteral("(Added|Changed) lines: %1\\.").arg(nChanged + 1))),
                 qPrintable(strDescription));
        QVERIFY2(strDescription.contains(QStringLiteral("Substituted text on lines: ")),
                 qPrintable(strDescription));
        // This edit leaves the implementation identical to the file on disk, so the lines listed
        // for this pane are those with substituted text.
        QCOMPARE(QAccessible::queryAccessibleInterface(Preview()->ImplementationView())
                     ->text(QAccessible::Description)
                     .contains(QStringLiteral("lines: ")),
                 true);
    }

    void FollowsTheViewsTextsAsTyped()
    {
        StartWithShapeWritten();
        CTolvaneDoc* pDocument = ActiveView()->GetDocument();
        // A copy from before the typing, to be compared with the document's text once the Preview
        // has shown the new line.
        const std::string strStored = pDocument->m_fileInfo.m_strHFileHeader;
        auto* pEdit = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        pEdit->setFocus();
        pEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(pEdit, QStringLiteral("// for <ClassName>"));
        QVERIFY(Settled());
        const CPreviewFile& header = Preview()->Preview().m_header;
        QVERIFY(header.m_strBytes.find("// for CShape\r\n") != std::string::npos);
        QCOMPARE(Preview()->HeaderState(),
                 QStringLiteral("shape.h: replaces an existing file (1 line differs)"));
        QCOMPARE(Preview()->ImplementationState(),
                 QStringLiteral("shape.cpp: identical to the file on disk"));
        // Read, not taken: the document keeps its texts until the user saves.
        QCOMPARE(pDocument->m_fileInfo.m_strHFileHeader, strStored);

        // The value is marked as a substituted variable in the pane.
        CCodeView* pView = Preview()->HeaderView();
        const QStringList lines = pView->Lines();
        // The pane's lines come without their line ends, unlike the bytes searched above, so the
        // text is looked for as it stands. The index is -1 if it is not there, and must be checked
        // before it is used for the marks.
        const auto nLine = lines.indexOf(QStringLiteral("// for CShape"));
        QVERIFY(nLine >= 0);
        const auto& ranges = pView->Highlighter()->MarkedRanges();
        // One range, given as start and length. "// for " is 7 characters long and "CShape" 6, so
        // only the name put in for the variable is marked and the words around it are not.
        QCOMPARE(ranges.at(static_cast<std::size_t>(nLine)),
                 (std::vector<std::pair<int, int>>{{7, 6}}));
        // Blocks of the document and the pane's lines have the same numbers; the comparison of the
        // text below makes sure of it.
        const QTextBlock block = pView->document()->findBlockByNumber(static_cast<int>(nLine));
        QCOMPARE(block.text(), QStringLiteral("// for CShape"));
        bool bMarked = false;
        // MarkedRanges() tells what should be marked; the formats in the block's layout are what
        // is painted. Looking at both catches a range that is recorded but never applied.
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start == 7 &&
                range.format.background() == pView->Highlighter()->MarkedFormat().background())
                bMarked = true;
        QVERIFY(bMarked);
    }

    // Texts that come into the document without a key, as recovered ones do, show
    // at once.
    void FollowsTheTextsRecoveredIntoTheDocument()
    {
        StartWithShapeWritten();
        // Lets the refresh that follows the writing of the files finish first. The wait after the
        // recovered texts is then for those texts alone.
        QVERIFY(Settled());
        CTolvaneDoc* pDocument = ActiveView()->GetDocument();
        CTolvaneFileInfo recovered = pDocument->m_fileInfo;
        recovered.m_strHFileHeader += "// recovered <ClassName>\r\n";
        pDocument->TakeRecoveredTexts(recovered, std::string());
        QVERIFY(Settled());
        QVERIFY(HeaderBytes().find("// recovered CShape\r\n") != std::string::npos);
    }

    void MarksTheLinesThatDifferFromTheFileOnDisk()
    {
        StartWithShapeWritten();
        // Kept for two uses: as the old side of the comparison with MarkLines(), and at the end to
        // show that the file still has the same bytes.
        const QByteArray onDisk = ReadAll(FilePath(QStringLiteral("shape.h")));
        QVERIFY(!onDisk.isEmpty());

        QString strState;
        CLineMarks marks;
        QStringList lines;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                // Without operator= and with a base class: lines go, one changes.
                ClickThroughWindow(d.GetDlgItem(IDC_OPERATOR_ASSIGN));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME), QStringLiteral("CBase"));
                if (!Settled())
                    return;
                strState = Preview()->HeaderState();
                marks = Preview()->HeaderView()->LineMarks();
                lines = Preview()->HeaderView()->Lines();
                // Ends the dialog as Cancel does, so the run is seen in the Preview but not
                // written.
                d.reject();
            });
        // There is deliberately no Settled() before this line. The text shown for the dialog is
        // needed, and a wait would let the Preview go back to the view's own options, which give
        // the file on disk.
        const CLineMarks expected = MarkLines(onDisk.toStdString(), HeaderBytes());
        // More than one, because the state line is worded differently for a single line: "1 line
        // differs".
        QVERIFY(expected.m_nDiffering > 1);
        QCOMPARE(strState, QStringLiteral("shape.h: replaces an existing file (%1 lines differ)")
                               .arg(expected.m_nDiffering));
        // Equal counts would not be enough, since the wrong lines could be marked. The marks and
        // the places of the removed lines are therefore compared entry by entry.
        QCOMPARE(marks.m_marks, expected.m_marks);
        QCOMPARE(marks.m_removedBefore, expected.m_removedBefore);
        // The class line changed; the operator= line is gone, marked where it was.
        const auto nClass = lines.indexOf(QStringLiteral("class CShape : public CBase"));
        QVERIFY(nClass >= 0);
        QCOMPARE(marks.m_marks.at(static_cast<std::size_t>(nClass)), LineMark::Changed);
        // A line that is gone has no line in the pane to carry a mark. It is counted at the line
        // that now follows its place, so the counts are added up over all places.
        std::size_t nRemoved = 0;
        for (std::size_t n : marks.m_removedBefore)
            nRemoved += n;
        QVERIFY(nRemoved >= 1);
        // Nothing was written by looking.
        QCOMPARE(ReadAll(FilePath(QStringLiteral("shape.h"))), onDisk);

        // A day and a minute later, the same options: only the date lines differ, and
        // they are no change.
        qputenv("SOURCE_DATE_EPOCH", "794653560");
        // The moment just set is 794653560, which is 86460 seconds after the one from init():
        // 86400 for the day and 60 for the minute. The files were written with the earlier moment,
        // so date and time both differ.
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShape"));
                if (!Settled())
                    return;
                strState = Preview()->HeaderState();
                marks = Preview()->HeaderView()->LineMarks();
                d.reject();
            });
        // The bytes do differ, so the equal marks below come from leaving the date lines out of
        // the comparison and not from equal texts.
        QVERIFY(HeaderBytes() != onDisk.toStdString());
        QCOMPARE(strState, QStringLiteral(
                               "shape.h: replaces an existing file that differs only in its date"));
        QCOMPARE(marks.m_nDiffering, std::size_t(0));
        for (LineMark nMark : marks.m_marks)
            QCOMPARE(nMark, LineMark::Same);
    }

    void RefusedRunsShowTheirMessageWithoutABox()
    {
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        // Lives until the end of the test, so it covers the closing of the dialog as well as the
        // typing.
        CMessageBoxWatch boxes;
        QString strBadName;
        QString strBadCharacter;
        QString strTitle;
        bool bFocusKept = false;
        bool bTextKept = false;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                auto* pName = d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME);
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("shape"));
                // Starts with a digit, so it is no C++ name, while each of its characters can be
                // written in code page 1252. That keeps this refusal apart from the next one.
                TypeInto(pName, QStringLiteral("2D"));
                if (!Settled())
                    return;
                strBadName = Preview()->MessageText();
                strTitle = Preview()->windowTitle();
                // Pasted, as a character the keyboard may not have.
                pName->setFocus();
                pName->setText(QStringLiteral("C\u0109"));
                if (!Settled())
                    return;
                strBadCharacter = Preview()->MessageText();
                // A refusal on pressing OK may send the user back to the box in question. The
                // Preview runs while the user is still typing, so it must neither move the
                // keyboard nor select the text, which the next key would then replace.
                bFocusKept = pName->hasFocus() && !pName->hasSelectedText();
                bTextKept = pName->text() == QStringLiteral("C\u0109");
            });
        QCOMPARE(strBadName,
                 QStringLiteral("\"2D\" isn't definitly valid class name.\nThink again!"));
        // A refused run has no files, so the title names none.
        QCOMPARE(strTitle, QStringLiteral("Preview"));
        QCOMPARE(strBadCharacter,
                 QStringLiteral("This box holds the character \"\u0109\" (U+0109), "
                                "which code page 1252 cannot hold.\nPlease remove "
                                "it or type another character."));
        QVERIFY(bFocusKept);
        QVERIFY(bTextKept);
        QCOMPARE(boxes.m_messages, QStringList());
        QVERIFY(!QFile::exists(FilePath(QStringLiteral("shape.h"))));
    }

    void FollowsTheStyleOfTheHeadersFolder()
    {
        // The style file is in place before the application starts, and in the folder the header
        // goes to, not in the working folder.
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("sub"))));
        const QString strStyle = FilePath(QStringLiteral("sub/.halvern-style"));
        {
            QFile file(strStyle);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[style]\nline-ends = lf\nencoding = utf-8\nheader-extension = .hpp\n");
        }
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        std::string strShown;
        QString strTitle;
        QString strStatus;
        QString strBroken;
        CMessageBoxWatch boxes;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("sub/Shape"));
                if (!Settled())
                    return;
                strShown = HeaderBytes();
                strTitle = Preview()->windowTitle();
                strStatus = Preview()->StatusText();
                // A style file that cannot be used: what is wrong with it; nothing was
                // tried, so it does not say that nothing was written.
                {
                    QFile file(strStyle);
                    if (!file.open(QIODevice::WriteOnly))
                        return;
                    file.write("[style]\nline-ends = cr\n");
                }
                // Changing the style file presses no key in the dialog, so the test asks for the
                // refresh itself. The message is read right after the call, with no wait between.
                Preview()->Refresh();
                strBroken = Preview()->MessageText();
                {
                    QFile file(strStyle);
                    if (!file.open(QIODevice::WriteOnly))
                        return;
                    // The usable style is put back before OK, since the run reads the style again
                    // and would otherwise be refused.
                    file.write(
                        "[style]\nline-ends = lf\nencoding = utf-8\nheader-extension = .hpp\n");
                }
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        QCOMPARE(strTitle, QStringLiteral("Preview - shape.hpp, shape.cpp"));
        // The status line names the style file that counted, by its cleaned path, so the test
        // cleans its own path in the same way before comparing.
        QCOMPARE(strStatus, QStringLiteral("LF, UTF-8, style: ") + QDir::cleanPath(strStyle));
        QVERIFY(strShown.find('\r') == std::string::npos);
        QCOMPARE(ReadAll(FilePath(QStringLiteral("sub/shape.hpp"))).toStdString(), strShown);
        QVERIFY2(strBroken.startsWith(QStringLiteral("The style file ")), qPrintable(strBroken));
        // The setting that cannot be used, line-ends = cr, stands on the second line of the file,
        // after [style].
        QVERIFY(strBroken.contains(QStringLiteral("line 2")));
        QVERIFY2(!strBroken.contains(QStringLiteral("Nothing was written")), qPrintable(strBroken));
        // Only the status bar's report of the run; no message box.
        QCOMPARE(boxes.m_messages, QStringList());
    }

    // A style that adds the files to a CMake target and formats them: the third pane
    // shows the CMakeLists.txt and the panes the formatted texts, which Create Files
    // then writes byte for byte; clang-format's failure shows in the status line.
    void ShowsTheCMakeListsAndTheFormattedTexts()
    {
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("geo"))));
        // The check inside returns from this lambda only, not from the test.
        const auto write = [this](const QString& strName, const QByteArray& bytes)
        {
            QFile file(FilePath(strName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(QStringLiteral("geo/.halvern-style"),
              "[style]\nline-ends = lf\nformat = clang-format\ncmake-target = geo\n");
        write(QStringLiteral("geo/.clang-format"), "BasedOnStyle: LLVM\nIndentWidth: 8\n");
        const QByteArray lists = "project(p)\nadd_library(geo STATIC\n    a.cpp\n)\n";
        write(QStringLiteral("geo/CMakeLists.txt"), lists);
        // Looked up before the test changes PATH, or it would not be found on any machine.
        const bool bClangFormat = !QStandardPaths::findExecutable("clang-format").isEmpty();
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        CClassPreview shown;
        QString strState;
        QString strStatus;
        QString strFailure;
        QString strFailureStatus;
        CMessageBoxWatch boxes;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("geo/Shape"));
                const QByteArray path = qgetenv("PATH");
                qputenv("PATH", FilePath(QStringLiteral("no-bin")).toUtf8());
                // A changed environment is no change in the dialog, so the Preview has to be told
                // to work again. The same holds for the refresh after PATH is put back.
                Preview()->Refresh();
                QVERIFY(Settled());
                strFailure = Preview()->MessageText();
                strFailureStatus = Preview()->StatusText();
                qputenv("PATH", path);
                Preview()->Refresh();
                QVERIFY(Settled());
                shown = Preview()->Preview();
                strState = Preview()->CMakeState();
                strStatus = Preview()->StatusText();
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        QVERIFY2(strFailure.contains(QStringLiteral("clang-format is not installed")),
                 qPrintable(strFailure));
        QVERIFY(strFailureStatus.endsWith(QStringLiteral("clang-format is not installed (Debian's "
                                                         "clang-format package has it)")));
        if (!bClangFormat)
            QSKIP("clang-format is missing");
        QVERIFY2(shown.m_strRefusal.empty(), shown.m_strRefusal.c_str());
        QVERIFY(shown.m_bHasCMake);
        QVERIFY2(strState.endsWith(QStringLiteral("CMakeLists.txt: adds 2 lines to target geo")),
                 qPrintable(strState));
        QVERIFY(strStatus.endsWith(strState));
        // The new lines go before the closing bracket, indented by four blanks like a.cpp above
        // them. They are named from the folder of the CMakeLists.txt, so geo/ does not appear.
        QCOMPARE(shown.m_cmake.m_strBytes,
                 std::string("project(p)\nadd_library(geo STATIC\n    a.cpp\n    shape.h\n"
                             "    shape.cpp\n)\n"));
        QVERIFY(shown.m_header.m_strBytes.find("\n        CShape();\n") != std::string::npos);
        QCOMPARE(ReadAll(FilePath(QStringLiteral("geo/shape.h"))).toStdString(),
                 shown.m_header.m_strBytes);
        QCOMPARE(ReadAll(FilePath(QStringLiteral("geo/shape.cpp"))).toStdString(),
                 shown.m_implementation.m_strBytes);
        QCOMPARE(ReadAll(FilePath(QStringLiteral("geo/CMakeLists.txt"))).toStdString(),
                 shown.m_cmake.m_strBytes);
        QVERIFY2(
            Frame().StatusBar()->MessageText().contains(QStringLiteral("adds them to target geo")),
            qPrintable(Frame().StatusBar()->MessageText()));
        QCOMPARE(boxes.m_messages, QStringList());
    }

    // clang-format works off the window's thread: while it has not answered, the
    // Preview keeps the text of before, says it is formatting and follows the keys;
    // Create Files waits in the waiting box, whose Cancel ends the run with nothing
    // written, and without Cancel writes what clang-format made.
    void StaysLiveWhileClangFormatWorks()
    {
        auto pOwned = std::make_unique<CHeldFormatter>();
        // The formatter is handed over below, so the test keeps a reference to work it by. The
        // reference is used only up to the end of the dialog, before cleanup() sets another
        // formatter.
        CHeldFormatter& formatter = *pOwned;
        UseDesktopFormatter(std::move(pOwned));
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("geo"))));
        QFile style(FilePath(QStringLiteral("geo/.halvern-style")));
        QVERIFY(style.open(QIODevice::WriteOnly));
        style.write("[style]\nline-ends = lf\nformat = clang-format\n");
        // Closed by hand so that the text is on disk before the application reads it; the QFile
        // itself lives to the end of the test.
        style.close();
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QString strWaitText;
        bool bStillOpen = false;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("geo/shape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShape"));
                QVERIFY(Settled());
                QVERIFY(HeaderBytes().starts_with("// formatted\n"));
                QVERIFY(HeaderBytes().find("class CShape") != std::string::npos);

                // Held before the name is typed. The other way round, the formatter could answer
                // at once and the formatting state would never be seen.
                formatter.Hold(true);
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShapes"));
                // Waits for the formatting to begin. Settled() would not do here: it waits for the
                // formatting to end, which cannot happen while the formatter is held.
                QVERIFY(QTest::qWaitFor([this] { return Preview()->IsFormatting(); }, 5000));
                QCOMPARE(Preview()->StatusText(),
                         QStringLiteral("Formatting with clang-format..."));
                // The line end belongs to the search: without it "class CShapes" would match too,
                // and the test could not tell the old text from the new one.
                QVERIFY(HeaderBytes().find("class CShape\n") != std::string::npos);
                // Keys still reach the dialog.
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShapes2"));
                QCOMPARE(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->text(),
                         QStringLiteral("CShapes2"));

                // The click on OK below does not return while the waiting box is up, so the box is
                // cancelled from a timer that runs in its event loop. Its text is copied first, as
                // rejecting it ends it.
                QTimer cancel;
                connect(&cancel, &QTimer::timeout,
                        [&]
                        {
                            if (auto* pBox =
                                    qobject_cast<CWaitBox*>(QApplication::activeModalWidget()))
                            {
                                strWaitText = pBox->findChild<QLabel*>()->text();
                                pBox->reject();
                            }
                        });
                cancel.start(20);
                ClickThroughWindow(d.GetDlgItem(IDOK));
                // Stopped before the second OK, whose waiting box, if one comes up, must be left
                // to run its course.
                cancel.stop();
                // A cancelled wait leaves Create Class open. That is also what makes the second OK
                // possible.
                bStillOpen = d.isVisible();
                QVERIFY(!QFile::exists(FilePath(QStringLiteral("geo/shape.h"))));

                // Let go before OK is pressed again; otherwise that run would wait for a formatter
                // that only this thread can release.
                formatter.Hold(false);
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        QCOMPARE(strWaitText,
                 QStringLiteral("Waiting for clang-format to format shape.h, shape.cpp..."));
        QVERIFY(bStillOpen);
        const QByteArray header = ReadAll(FilePath(QStringLiteral("geo/shape.h")));
        // CShapes2 is the last name typed, so the file comes from the text as it stood when OK was
        // pressed and not from the one that was held.
        QVERIFY2(header.startsWith("// formatted\n") && header.contains("class CShapes2\n"),
                 header.constData());
        QVERIFY(ReadAll(FilePath(QStringLiteral("geo/shape.cpp"))).startsWith("// formatted\n"));
    }

    // A style with texts of its own: a new document nobody has typed into takes them,
    // and the status line says so; once the user types, the document's texts count.
    void TakesTheStyleTextsForAnUntouchedNewDocument()
    {
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("geo"))));
        const QString strStyle = FilePath(QStringLiteral("geo/.halvern-style"));
        // The files of the preset are written under the names it gives them, with their exact
        // length, so the style the test uses is what the application itself would put into a
        // folder.
        for (const CStyleFileText& file :
             NewStyleFiles(StylePreset::Modern, FilePath(QStringLiteral("geo")).toStdString()))
        {
            QFile out(FilePath(QStringLiteral("geo/") + QString::fromStdString(file.m_strName)));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.m_strBytes.data(), static_cast<qint64>(file.m_strBytes.size()));
        }
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        // The condition for the style's texts to be taken. It is checked here so that a document
        // changed at start is reported as such and not as wrong text later.
        QVERIFY(ActiveView()->GetDocument()->IsUntouchedNew());
        std::string strShown;
        QString strStatus;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("Circle"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("geo/Circle"));
                if (!Settled())
                    return;
                strShown = HeaderBytes();
                strStatus = Preview()->StatusText();
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        const QString strFile = QDir::cleanPath(strStyle);
        // The same file is named twice, once for the style and once as the source of the texts.
        // The second part changes to "the document's" at the end of this test.
        QCOMPARE(strStatus, QStringLiteral("LF, UTF-8, style: ") + strFile +
                                QStringLiteral(", texts: ") + strFile);
        QVERIFY2(strShown.starts_with("// circle.hpp: class Circle\n"), strShown.c_str());
        QCOMPARE(ReadAll(FilePath(QStringLiteral("geo/circle.hpp"))).toStdString(), strShown);
        QVERIFY(ReadAll(FilePath(QStringLiteral("geo/circle.cpp")))
                    .startsWith("// circle.cpp: class Circle\n\n#include \"circle.hpp\"\n"));

        // Typed into, the document's own texts are the run's.
        auto* pEdit = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        pEdit->setFocus();
        pEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(pEdit, QStringLiteral("// mine"));
        // Typing alone ends the untouched state; nothing has to be saved for it.
        QVERIFY(!ActiveView()->GetDocument()->IsUntouchedNew());
        QVERIFY(Settled());
        QCOMPARE(Preview()->StatusText(), QStringLiteral("LF, UTF-8, style: ") + strFile +
                                              QStringLiteral(", texts: the document's"));
        // Only the texts come from the document now. The style still gives the rest, so the name
        // keeps its .hpp and the lines end in LF.
        QVERIFY(HeaderBytes().find("// Header File circle.hpp\n") != std::string::npos);
        QVERIFY(HeaderBytes().find("// mine\n") != std::string::npos);
    }

    // Create Files pressed as soon as the base is typed, with the Preview open: the
    // files wait for the list of the base's virtual functions, in the waiting box,
    // and get the pure ones it ticks; Cancel there writes nothing and leaves the
    // dialog open. Create Class opened again for the same base finds the ticks of the
    // run before, the user's own included.
    void CreateFilesWaitsForTheOverrides_data()
    {
        QTest::addColumn<bool>("bCancel");
        QTest::newRow("waits, then writes the pure ones") << false;
        QTest::newRow("cancelled in the waiting box") << true;
    }
    void CreateFilesWaitsForTheOverrides()
    {
        QFETCH(bool, bCancel);
        // The list of the base's functions needs the real libclang, so the test is skipped where
        // it is not installed.
        if (!QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/libclang-14.so.1")))
            QSKIP("libclang (libclang1-14) is not installed");
        // A cache folder inside the test's own folder starts out empty, so an answer kept from an
        // earlier run cannot take the place of the reading that this test wants to wait for.
        qputenv("XDG_CACHE_HOME", FilePath(QStringLiteral("cache")).toUtf8());
        CBaseVirtualsLook::SetParserProgram(QStringLiteral(HALVERN_PATH));
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("geo"))));
        // The style lies in the working folder, because circle.h is written there. The base is in
        // geo, so finding it is part of the test.
        WriteText(FilePath(QStringLiteral(".halvern-style")), "[style]\nmembers = modern\n");
        WriteText(FilePath(QStringLiteral("geo/shape.h")), kUncopyableShapeHeader);
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QStringList waits;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout,
                [&]
                {
                    auto* pBox = qobject_cast<CWaitBox*>(QApplication::activeModalWidget());
                    // The timer fires many times while one box is up. Without cancelling, only the
                    // first sight is noted; with it, the box is rejected at once. Both ways the
                    // list should end with a single text, as the comparison below expects.
                    if (!pBox || (!waits.isEmpty() && !bCancel))
                        return;
                    QString strText;
                    for (const QLabel* pLabel : pBox->findChildren<QLabel*>())
                        strText += pLabel->text();
                    waits << strText;
                    if (bCancel)
                        pBox->reject();
                });
        watch.start();
        bool bStillOpen = false;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("Circle"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME),
                         QStringLiteral("geo::Shape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("circle"));
                // Pressed with no wait for the Preview, unlike in the other tests, so that the
                // list of functions is still being read.
                ClickThroughWindow(d.GetDlgItem(IDOK));
                bStillOpen = d.isVisible();
            });
        // Compared in both rows: an empty list would mean that the run did not wait, and the rest
        // would then prove nothing about waiting.
        QCOMPARE(waits,
                 QStringList{QStringLiteral("Waiting for the virtual functions of geo::Shape...")});
        QCOMPARE(bStillOpen, bCancel);
        const QString strHeader = FilePath(QStringLiteral("circle.h"));
        if (bCancel)
        {
            QVERIFY(!QFile::exists(strHeader));
            return;
        }
        const QByteArray written = ReadAll(strHeader);
        // Shape has two pure functions and scale(), which has a body. Only the pure ones are
        // ticked without the user, so scale must not be found anywhere in the header.
        QVERIFY2(written.contains("double area() const override;") &&
                     written.contains("void draw() const override;") && !written.contains("scale"),
                 written.constData());
        // What the list read of the base's members: it cannot be copied.
        QVERIFY2(written.contains("Circle(const Circle&) = delete;"), written.constData());

        // Again: the list shows the run's ticks; the user adds scale() and takes draw()
        // off, and a third run finds those. Each replaces the files.
        CMessageBoxWatch replace;
        // Each round reads the ticks it finds and then writes. Round 0 finds those of the run
        // above and sets new ones; round 1 changes nothing and must find what round 0 set.
        for (int nRun = 0; nRun < 2; ++nRun)
        {
            QStringList ticked;
            WithCreateClass(
                [&](CNewClassDlg& d)
                {
                    // The list of functions is filled apart from the texts, so Settled() alone is
                    // not enough. The 20 seconds leave time for the parser to read the base.
                    if (!QTest::qWaitFor(
                            [&] { return Settled() && !Preview()->OverridesPane()->IsBusy(); },
                            20000))
                        return;
                    QListWidget* pList = Preview()->OverridesPane()->List();
                    for (int n = 0; n < pList->count(); ++n)
                        if (pList->item(n)->checkState() == Qt::Checked)
                            ticked << pList->item(n)->text();
                    // The state of every item is set outright, so the result does not depend on
                    // what was ticked before. It ends with area and scale on, and draw off.
                    if (nRun == 0)
                        for (int n = 0; n < pList->count(); ++n)
                            pList->item(n)->setCheckState(
                                pList->item(n)->text().contains("area") ||
                                        pList->item(n)->text().contains("scale")
                                    ? Qt::Checked
                                    : Qt::Unchecked);
                    ClickThroughWindow(d.GetDlgItem(IDOK));
                });
            // The items show the declarations as the base has them, pure ones with "= 0". In round
            // 1 draw() stays off although it is pure: the user's choice counts for more than the
            // ticks the list would set by itself.
            QCOMPARE(ticked,
                     nRun == 0
                         ? (QStringList{"double area() const = 0", "void draw() const = 0"})
                         : (QStringList{"double area() const = 0", "void scale(double factor)"}));
        }
    }

    // What Create Files writes does not hang on the Preview being open: the ticks the
    // Preview last showed for the base stay its choice once the window is closed;
    // without a Preview ever opened no override is chosen, as halvern-gen writes
    // without --override. What the base tells of its special members is read either
    // way (it cannot be copied).
    void CreateFilesTakesTheChoicesOnceThePreviewIsClosed_data()
    {
        QTest::addColumn<bool>("bPreview");
        // The names expected in the written header, in the order in which the test looks for them.
        QTest::addColumn<QStringList>("overrides");
        QTest::newRow("Preview never opened") << false << QStringList();
        QTest::newRow("ticked, then the Preview closed")
            << true << QStringList{"area", "scale", "draw"};
    }
    void CreateFilesTakesTheChoicesOnceThePreviewIsClosed()
    {
        QFETCH(bool, bPreview);
        QFETCH(QStringList, overrides);
        if (!QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/libclang-14.so.1")))
            QSKIP("libclang (libclang1-14) is not installed");
        qputenv("XDG_CACHE_HOME", FilePath(QStringLiteral("cache")).toUtf8());
        CBaseVirtualsLook::SetParserProgram(QStringLiteral(HALVERN_PATH));
        QVERIFY(QDir().mkpath(FilePath(QStringLiteral("geo"))));
        WriteText(FilePath(QStringLiteral(".halvern-style")), "[style]\nmembers = modern\n");
        WriteText(FilePath(QStringLiteral("geo/shape.h")), kUncopyableShapeHeader);
        Start();
        // With no Preview to close, this is true from the start. With one, it becomes true only
        // after the closing was seen, so an early return from the dialog fails the check below.
        bool bClosed = !bPreview;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("Circle"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME),
                         QStringLiteral("geo::Shape"));
                TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("circle"));
                if (bPreview)
                {
                    // Opened after all the names are typed, so the list it reads is the one for
                    // geo::Shape.
                    Frame().OnViewPreview();
                    if (!QTest::qWaitFor(
                            [&] { return Settled() && !Preview()->OverridesPane()->IsBusy(); },
                            20000))
                        return;
                    QListWidget* pList = Preview()->OverridesPane()->List();
                    // Only scale() is ticked by hand. The pure area() and draw() are ticked
                    // already, so all three are expected.
                    for (int n = 0; n < pList->count(); ++n)
                        if (pList->item(n)->text().contains("scale"))
                            pList->item(n)->setCheckState(Qt::Checked);
                    Preview()->close();
                    // The window goes away through the event loop. OK is pressed only after that,
                    // so the run really has no Preview to ask.
                    bClosed = QTest::qWaitFor([&] { return !Preview(); });
                }
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        QVERIFY(bClosed);
        const QByteArray written = ReadAll(FilePath(QStringLiteral("circle.h")));
        QStringList found;
        // The bracket after the name makes it a function and not just a word. The names are tried
        // in the order of the expected list, so the two lists can be compared directly.
        for (const char* szName : {"area", "scale", "draw"})
            if (written.contains(QByteArray(szName) + "("))
                found << QString::fromLatin1(szName);
        QCOMPARE(found, overrides);
        QVERIFY2(written.contains("Circle(const Circle&) = delete;"), written.constData());
    }

    // F6 in Create Class opens the Preview when it is closed and puts the keyboard in
    // its list of overrides; no access key of the dialog is taken for it.
    void F6GoesToTheOverrides()
    {
        Start();
        QWidget* pAfterGoing = nullptr;
        WithCreateClass(
            [&](CNewClassDlg& d)
            {
                // The dialog must be the active window before the key is sent, or the later wait
                // for the Preview to become active would not show a change.
                QVERIFY(QTest::qWaitForWindowActive(&d));
                // Sent to the window and not to a particular box, so it goes the way of a real
                // key, to whatever has the keyboard in the dialog.
                QTest::keyClick(d.windowHandle(), Qt::Key_F6);
                // The focus is read while the dialog is still open, since its end moves the
                // keyboard again. If the Preview does not open or is not activated, the pointer
                // stays null and the last check fails.
                if (Preview() && QTest::qWaitForWindowActive(Preview()))
                    pAfterGoing = QApplication::focusWidget();
            });
        QVERIFY(Preview());
        QCOMPARE(pAfterGoing, Preview()->OverridesPane()->List());
    }

    void WithoutADocumentWindowItSaysWhatItNeeds()
    {
        Start();
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        // Start() opens one document window, so closing it leaves none; the test checks this
        // before it reads the message.
        Frame().RunIfEnabled(ID_FILE_CLOSE);
        QVERIFY(Settled());
        QVERIFY(Frame().DocumentWindows().empty());
        QVERIFY(Preview()->MessageText().startsWith(QStringLiteral("Open or create a template")));
    }
};

int main(int argc, char** argv)
{
    // The platform and the time zone are set before the application object is made, because Qt
    // picks its platform at that moment. Offscreen needs no display, and UTC gives the generated
    // dates the same day and hour on each machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    // One application object serves all the tests; Start() and EndApplication() begin and end a
    // run within it. It must be made before the test object and outlive it, which the order of
    // these two lines ensures.
    CTolvaneApp app(argc, argv);
    CPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewTest.moc"
