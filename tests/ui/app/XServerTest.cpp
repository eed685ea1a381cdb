// The windows on a real X server: this test starts its own Xvfb on a free display
// number with the openbox window manager, runs against it, and stops both. Without
// Xvfb it reports a skip (exit code 77, which ctest counts as skipped); without
// openbox the tests that need a window manager (frames, stacking) skip themselves.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/PreviewWnd.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/UsageDlg.h"
#include "app/WindowPlacement.h"
#include "document/ProfileFile.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/frames/ControlBars.h"
#include "framework/platform/X11WindowSystem.h"
#include "framework/widgets/CodeView.h"
#include "resources/ResourceIds.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>
// The keyboard extension's header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kSkipped = 77;

// A child process of the test, ended with it.
class CChildProcess
{
public:
    ~CChildProcess() { Stop(); }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

protected:
    pid_t m_pid = -1;
};

// An Xvfb child process. It picks its own free display number and reports it on a
// pipe (-displayfd); it dies with this process if the test crashes.
class CXvfb : public CChildProcess
{
public:
    // The display name (":N"), or empty when the server did not come up.
    std::string Start(const std::string& strPath)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        m_pid = fork();
        if (m_pid == 0)
        {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string strFd = std::to_string(fds[1]);
            execl(strPath.c_str(), "Xvfb", "-displayfd", strFd.c_str(), "-screen", "0",
                  "1024x768x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string strNumber;
        pollfd pfd{fds[0], POLLIN, 0};
        while (m_pid > 0 && poll(&pfd, 1, 15000) > 0)
        {
            char ch;
            if (read(fds[0], &ch, 1) != 1 || ch == '\n')
                break;
            strNumber += ch;
        }
        close(fds[0]);
        return strNumber.empty() ? std::string() : ":" + strNumber;
    }
};

// The window ids of a window-typed property.
std::vector<xcb_window_t> WindowsProperty(xcb_connection_t* pConnection, xcb_window_t window,
                                          xcb_atom_t property)
{
    const auto cookie =
        xcb_get_property(pConnection, 0, window, property, XCB_ATOM_WINDOW, 0, 4096);
    xcb_get_property_reply_t* pReply = xcb_get_property_reply(pConnection, cookie, nullptr);
    std::vector<xcb_window_t> windows;
    if (pReply && pReply->format == 32)
    {
        const auto* pIds = static_cast<const xcb_window_t*>(xcb_get_property_value(pReply));
        windows.assign(pIds, pIds + xcb_get_property_value_length(pReply) / 4);
    }
    std::free(pReply);
    return windows;
}

xcb_window_t RootOf(xcb_connection_t* pConnection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
}

// The openbox window manager on the display: started, then awaited until it has
// taken over the screen (it names itself on the root window). It dies with this
// process if the test crashes.
class COpenbox : public CChildProcess
{
public:
    bool Start(const std::string& strPath, const std::string& strDisplay)
    {
        // Its own empty configuration folder: the machine's settings apply, not a user's.
        if (!m_config.isValid())
            return false;
        m_pid = fork();
        if (m_pid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DISPLAY", strDisplay.c_str(), 1);
            setenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit().constData(), 1);
            setenv("XDG_CACHE_HOME", m_config.path().toLocal8Bit().constData(), 1);
            execl(strPath.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        return m_pid > 0 && WaitUntilManaging(strDisplay);
    }

private:
    static bool WaitUntilManaging(const std::string& strDisplay)
    {
        xcb_connection_t* pConnection = xcb_connect(strDisplay.c_str(), nullptr);
        bool bManaging = false;
        if (!xcb_connection_has_error(pConnection))
        {
            const xcb_atom_t check = InternAtom(pConnection, "_NET_SUPPORTING_WM_CHECK");
            for (int i = 0; i < 200 && !bManaging; ++i)
            {
                bManaging = !WindowsProperty(pConnection, RootOf(pConnection), check).empty();
                if (!bManaging)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        xcb_disconnect(pConnection);
        return bManaging;
    }

    QTemporaryDir m_config;
};

bool g_bWindowManager = false;

xcb_window_t XWindow(const QWidget* pWidget)
{
    return static_cast<xcb_window_t>(pWidget->window()->winId());
}

// The client windows from the bottom of the stack to the top, as the window manager
// keeps them.
std::vector<xcb_window_t> StackingOrder()
{
    xcb_connection_t* pConnection = X11Connection();
    return WindowsProperty(pConnection, RootOf(pConnection),
                           InternAtom(pConnection, "_NET_CLIENT_LIST_STACKING"));
}

qsizetype StackPlace(const std::vector<xcb_window_t>& stack, const QWidget* pWidget)
{
    const auto it = std::find(stack.begin(), stack.end(), XWindow(pWidget));
    return it == stack.end() ? -1 : it - stack.begin();
}

// How a window leaves its normal state before it is closed.
constexpr int kByProgram = 0;
constexpr int kByWindowManager = 1;
constexpr int kMinimised = 2;

constexpr uint8_t kCapsLock = XCB_MOD_MASK_LOCK;
// Num Lock's modifier in the server's default keyboard map.
constexpr uint8_t kNumLock = XCB_MOD_MASK_2;

// Asks the window manager to maximise pWidget's window, as its title bar's double
// click does.
void AskWindowManagerToMaximise(const QWidget* pWidget)
{
    xcb_connection_t* pConnection = X11Connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = XWindow(pWidget);
    event.type = InternAtom(pConnection, "_NET_WM_STATE");
    event.data.data32[0] = 1; // add
    event.data.data32[1] = InternAtom(pConnection, "_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[2] = InternAtom(pConnection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[3] = 2; // from the user's side
    xcb_send_event(pConnection, 0, RootOf(pConnection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(pConnection);
}

// Locks (bOn) or unlocks the modifiers of nMask on the server's keyboard, as the lock
// keys do.
void LockModifiers(uint8_t nMask, bool bOn)
{
    xcb_connection_t* pConnection = X11Connection();
    xcb_xkb_latch_lock_state(pConnection, XCB_XKB_ID_USE_CORE_KBD, nMask, bOn ? nMask : 0, 0, 0, 0,
                             0, 0);
    // A round trip: the server has the new state when the answer is back.
    std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
}

// Tells which came first while it lives: the About box shown, or a paint of the
// application's main window or of a window inside it.
class CFirstShowOrPaint : public QObject
{
public:
    CFirstShowOrPaint() { qApp->installEventFilter(this); }
    ~CFirstShowOrPaint() override { qApp->removeEventFilter(this); }
    QString m_strFirst;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (m_strFirst.isEmpty() && pWidget)
        {
            if (pEvent->type() == QEvent::Show && qobject_cast<CAboutDlg*>(pWidget))
                m_strFirst = QStringLiteral("About shown");
            else if (pEvent->type() == QEvent::Paint && App().MainFrame() &&
                     pWidget->window() == App().MainFrame())
                m_strFirst = QStringLiteral("main window painted");
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
};

} // namespace

class CXServerTest : public CMainFrameTest
{
    Q_OBJECT

private:
    // pOwned, a window the main window owns at the window-system level, once the window
    // manager stacks it: a click into the main window raises that, and pOwned stays
    // above it.
    void CheckStaysAboveTheMainWindow(const QWidget* pOwned)
    {
        QTRY_VERIFY(StackPlace(StackingOrder(), pOwned) >= 0);
        m_pFrame->raise();
        m_pFrame->activateWindow();
        QTRY_VERIFY(m_pFrame->isActiveWindow());
        QTest::qWait(200);
        const std::vector<xcb_window_t> stack = StackingOrder();
        QVERIFY(StackPlace(stack, m_pFrame) >= 0);
        QVERIFY(StackPlace(stack, pOwned) > StackPlace(stack, m_pFrame));
        QCOMPARE(WindowsProperty(X11Connection(), XWindow(pOwned), XCB_ATOM_WM_TRANSIENT_FOR),
                 std::vector<xcb_window_t>{XWindow(m_pFrame)});
    }

private slots:
    void ThePlatformIsTheXServer() { QCOMPARE(QGuiApplication::platformName(), "xcb"); }

    // What the server shows: the gray face around black text, read back from the
    // server's own copy of the window.
    void LittleHelpShowsTheGrayFaceOnTheServer()
    {
        m_pFrame->OnHelpUsage();
        CUsageDlg* pDlg = m_pFrame->UsageDlg();
        QVERIFY(QTest::qWaitForWindowExposed(pDlg));
        QTest::qWait(100);
        const QImage image = pDlg->screen()->grabWindow(pDlg->winId()).toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(QColor(image.pixel(1, 1)).rgb(), kDialogFace);

        QWidget* pFirstLine = pDlg->Controls().Items().front();
        const QRect line = pFirstLine->geometry();
        int nBlack = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                if (qGray(image.pixel(x, y)) < 64)
                    ++nBlack;
        QVERIFY2(nBlack > 20, "the first line's text is not drawn in black");
    }

    void LittleHelpTakesClicksWhileTheCreateClassDialogRuns()
    {
        CDialog dlg(IDD_NEWCLASS, m_pFrame);
        bool bOpened = false;
        bool bEnded = false;
        WhileModal([&] { dlg.DoModal(); },
                   [&](QWidget&)
                   {
                       // The dialog is modal for the main window's chain of windows.
                       QVERIFY(dlg.windowHandle()->transientParent() == m_pFrame->windowHandle());
                       ClickThroughWindow(dlg.GetDlgItem(ID_HELP_USAGE));
                       QPointer<CUsageDlg> pHelp = m_pFrame->UsageDlg();
                       bOpened = pHelp && QTest::qWaitForWindowExposed(pHelp);
                       if (bOpened)
                       {
                           ClickThroughWindow(pHelp->GetDlgItem(IDOK));
                           QTRY_VERIFY(pHelp.isNull());
                           bEnded = m_pFrame->UsageDlg() == nullptr;
                       }
                       dlg.reject();
                   });
        QVERIFY(bOpened);
        QVERIFY(bEnded);
    }

    // A click into the main window raises it; the Little Help, which the main window
    // owns, stays above it, also after the Create Class dialog's Cancel.
    void LittleHelpStaysAboveTheMainWindow()
    {
        if (!g_bWindowManager)
            QSKIP("openbox is not installed (Debian package openbox)");
        m_pFrame->OnHelpUsage();
        CUsageDlg* pHelp = m_pFrame->UsageDlg();
        QVERIFY(QTest::qWaitForWindowExposed(pHelp));
        CheckStaysAboveTheMainWindow(pHelp);
        if (QTest::currentTestFailed())
            return;
        // Still its own window for Qt: nothing of the main window's blocks it.
        QCOMPARE(pHelp->windowHandle()->transientParent(), nullptr);
    }

    // The Preview window, owned by the main window like the Little Help: above it after
    // a click into the main window, and taking clicks while Create Class is modal.
    void PreviewStaysAboveTheMainWindowAndBesideCreateClass()
    {
        if (!g_bWindowManager)
            QSKIP("openbox is not installed (Debian package openbox)");
        m_pFrame->RunIfEnabled(ID_VIEW_PREVIEW);
        QPointer<CPreviewWnd> pPreview = m_pFrame->PreviewWnd();
        QVERIFY(pPreview);
        QVERIFY(QTest::qWaitForWindowExposed(pPreview));
        CheckStaysAboveTheMainWindow(pPreview);
        if (QTest::currentTestFailed())
            return;

        // Presses that reach the window: none would while a modal dialog blocked it.
        CEventCounter presses(QEvent::MouseButtonPress, pPreview->windowHandle());
        CDialog dlg(IDD_NEWCLASS, m_pFrame);
        bool bActivated = false;
        WhileModal(
            [&] { dlg.DoModal(); },
            [&](QWidget&)
            {
                // Let the window manager give the dialog the focus first (the
                // server's focus, not only Qt's view of the modal chain), so that
                // it does not come late and take it from the Preview; the click
                // below is what the test checks, whatever this wait gave.
                static_cast<void>(QTest::qWaitFor(
                    [&] { return QGuiApplication::focusWindow() == dlg.windowHandle(); }, 5000));
                ClickThroughWindow(pPreview);
                pPreview->activateWindow();
                bActivated = QTest::qWaitFor([&] { return pPreview->isActiveWindow(); }, 3000);
                // Not handed back to the dialog: nothing blocks the Preview.
                QTest::qWait(200);
                bActivated = bActivated && pPreview->isActiveWindow();
                dlg.reject();
            });
        QCOMPARE(presses.m_nCount, 1);
        QVERIFY(bActivated);
    }

    // Start, maximise, close, twice: the stored rectangle stays exactly as it was,
    // whether the program or the window manager (the title bar's double click)
    // maximises the window; the same for a window closed while minimised.
    void MaximisedAtCloseTheStoredRectangleStaysExact_data()
    {
        QTest::addColumn<int>("nHow");
        QTest::newRow("maximised by the program") << int(kByProgram);
        QTest::newRow("maximised by the window manager") << int(kByWindowManager);
        QTest::newRow("minimised") << int(kMinimised);
    }
    void MaximisedAtCloseTheStoredRectangleStaysExact()
    {
        QFETCH(int, nHow);
        if (!g_bWindowManager)
            QSKIP("openbox is not installed (Debian package openbox)");
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString strIni = config.filePath(QStringLiteral("halvern/TOLVANE.INI"));
        QVERIFY(QDir().mkpath(QFileInfo(strIni).path()));
        const QByteArray stored = "[window]\nlft=100\nrgt=800\ntop=100\nbtm=600\n";
        {
            QFile file(strIni);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored);
        }
        for (int nCycle = 0; nCycle < 2; ++nCycle)
        {
            CTolvaneMainFrame frame;
            QVERIFY(frame.OnCreate());
            frame.SetNormalFrameRect(
                ReadWindowRect(CTolvaneApp::Instance()->Settings(), frame.NormalFrameRect()));
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QTRY_COMPARE(frame.frameGeometry(), QRect(100, 100, 700, 500));
            const QRect screen = frame.screen()->availableGeometry();
            if (nHow == kMinimised)
            {
                frame.showMinimized();
                QTRY_VERIFY(frame.isMinimized());
            }
            else
            {
                if (nHow == kByWindowManager)
                    AskWindowManagerToMaximise(&frame);
                else
                    frame.showMaximized();
                // The client area fills the screen's width; Qt may read the frame's
                // margins again only later.
                QTRY_VERIFY(frame.isMaximized() && frame.geometry().width() == screen.width());
            }
            QTest::qWait(100);
            QVERIFY(frame.close());
            QFile file(strIni);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), stored);
        }
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // The panes show what the server's keyboard has locked: at start, at once when a
    // lock key is pressed or let go (the key event carries the state from before the
    // key), and when the window is activated after a change elsewhere.
    void LockIndicatorsShowTheServersLocks()
    {
        const auto indicators = [](const CTolvaneMainFrame& frame) {
            return QStringList{frame.StatusBar()->IndicatorText(0),
                               frame.StatusBar()->IndicatorText(1)};
        };
        LockModifiers(kCapsLock | kNumLock, false);
        LockModifiers(kNumLock, true);
        CTolvaneMainFrame frame;
        QVERIFY(frame.OnCreate());
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QCOMPARE(indicators(frame), QStringList({"", "NUM"}));

        LockModifiers(kCapsLock, true);
        QTest::keyPress(&frame, Qt::Key_CapsLock);
        QCOMPARE(indicators(frame), QStringList({"CAP", "NUM"}));
        LockModifiers(kCapsLock, false);
        QTest::keyRelease(&frame, Qt::Key_CapsLock);
        QCOMPARE(indicators(frame), QStringList({"", "NUM"}));

        LockModifiers(kNumLock, false);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&frame, &activate);
        QCOMPARE(indicators(frame), QStringList({"", ""}));
    }

    // The whole start, again and again: the main window's frame comes back exactly
    // where it was stored, also now that the window manager tells its frame's widths
    // before it has framed the window; nothing drifts by the frame from one start to
    // the next.
    void StoredRectangleComesBackExactOverStarts()
    {
        if (!g_bWindowManager)
            QSKIP("openbox is not installed (Debian package openbox)");
        const std::unique_ptr<QTemporaryDir> pDir = FreshFolder();
        App().SetCommandLine(QString());
        const QRect stored(100, 120, 700, 500);
        {
            CProfileFile settings = App().Settings();
            WriteWindowRect(settings, stored);
        }
        for (int nRun = 0; nRun < 3; ++nRun)
        {
            QVERIFY(StartAcceptingAboutBox());
            QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
            QTRY_COMPARE(Frame().frameGeometry(), stored);
            EndApplication();
            QCOMPARE(ReadWindowRect(App().Settings(), QRect()), stored);
        }
    }

    // The About box of the start is centred on the main window's frame, as the Help
    // menu's is: the main window is framed before the box is placed. (A fixed-size
    // dialog's lower border may be thinner than the main window's sizing border.)
    void AboutBoxOfTheStartIsCentredOnTheMainWindowsFrame()
    {
        if (!g_bWindowManager)
            QSKIP("openbox is not installed (Debian package openbox)");
        const std::unique_ptr<QTemporaryDir> pDir = FreshFolder();
        App().SetCommandLine(QString());
        QPoint about;
        QPoint frame;
        WhileModal([&] { QVERIFY(App().InitInstance()); },
                   [&](QWidget& modal)
                   {
                       CEndIfOpen guard{modal};
                       QVERIFY(QTest::qWaitForWindowExposed(&modal));
                       QTest::qWait(200);
                       about = FrameCenter(modal);
                       frame = FrameCenter(Frame());
                   });
        EndApplication();
        QVERIFY2((about - frame).manhattanLength() <= 3,
                 qPrintable(QDebug::toString(about) + QDebug::toString(frame)));
    }

    // The start shows its About box once the window manager has framed and placed the
    // main window, before the main window paints its first frame, so that the box is
    // mapped while the window paints.
    void AboutBoxOfTheStartIsShownBeforeTheMainWindowPaints()
    {
        if (!g_bWindowManager)
            QSKIP("openbox is not installed (Debian package openbox)");
        const std::unique_ptr<QTemporaryDir> pDir = FreshFolder();
        App().SetCommandLine(QString());
        CFirstShowOrPaint first;
        WhileModal([&] { QVERIFY(App().InitInstance()); },
                   [&](QWidget& modal)
                   {
                       CEndIfOpen guard{modal};
                       QVERIFY(QTest::qWaitForWindowExposed(&modal));
                   });
        EndApplication();
        QCOMPARE(first.m_strFirst, QStringLiteral("About shown"));
    }

    // A main window half off the screen: the About box is moved back onto it, at the
    // corner the main window hangs over.
    void AboutBoxStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("bTopLeft");
        QTest::newRow("off the top left") << true;
        QTest::newRow("off the bottom right") << false;
    }
    void AboutBoxStaysOnTheScreen()
    {
        QFETCH(bool, bTopLeft);
        const QRect screen = m_pFrame->screen()->availableGeometry();
        const QSize size = m_pFrame->frameGeometry().size();
        if (bTopLeft)
            m_pFrame->move(screen.left() - size.width() / 2 - 100, screen.top() - 200);
        else
            m_pFrame->move(screen.right() - size.width() / 2 + 100, screen.bottom() - 100);
        QTRY_VERIFY(!screen.contains(m_pFrame->frameGeometry()));

        CAboutDlg dlg(m_pFrame);
        QRect about;
        WhileModal([&] { dlg.DoModal(); },
                   [&](QWidget& modal)
                   {
                       QVERIFY(QTest::qWaitForWindowExposed(&modal));
                       about = modal.frameGeometry();
                       static_cast<QDialog&>(modal).accept();
                   });
        QVERIFY2(screen.contains(about), qPrintable(QDebug::toString(about)));
        if (bTopLeft)
            QCOMPARE(about.topLeft(), screen.topLeft());
        else
        {
            // The box is placed before the window manager frames it, with the main
            // window's frame margins; a fixed-size dialog's lower border may be
            // thinner than the sizing border of the main window.
            QCOMPARE(about.right(), screen.right());
            QVERIFY2(screen.bottom() - about.bottom() <= 8, qPrintable(QDebug::toString(about)));
        }
    }
};

int main(int argc, char** argv)
{
    const QString strXvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (strXvfb.isEmpty())
    {
        std::puts("SKIP: Xvfb is not installed (Debian package xvfb); the tests on a real X "
                  "server did not run.");
        return kSkipped;
    }
    CXvfb server;
    const std::string strDisplay = server.Start(strXvfb.toStdString());
    if (strDisplay.empty())
    {
        std::puts("FAIL: Xvfb was found but did not start.");
        return 1;
    }
    COpenbox windowManager;
    const QString strOpenbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    g_bWindowManager =
        !strOpenbox.isEmpty() && windowManager.Start(strOpenbox.toStdString(), strDisplay);
    if (!strOpenbox.isEmpty() && !g_bWindowManager)
    {
        std::puts("FAIL: openbox was found but did not take over the display.");
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(strDisplay));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");

    int nResult = 0;
    {
        CTolvaneApp app(argc, argv);
        ApplyDialogFace(app);
        CXServerTest test;
        nResult = QTest::qExec(&test, argc, argv);
    }
    windowManager.Stop();
    server.Stop();
    return nResult;
}

#include "XServerTest.moc"
