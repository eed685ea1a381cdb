// The desktop on a Wayland compositor: this test starts its own weston with the
// headless backend in a runtime folder of its own, runs against it with Qt's wayland
// platform, and stops it. Without weston or without Qt's wayland platform plugin it
// reports a skip (exit code 77, which ctest counts as skipped) and says which is
// missing. What the compositor is told (which window owns which) is read from the
// requests this process sends, as libwayland prints them (WAYLAND_DEBUG).
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/PreviewWnd.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/TolvaneView.h"
#include "app/UsageDlg.h"
#include "app/WindowPlacement.h"
#include "document/ProfileFile.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/frames/ControlBars.h"
#include "resources/ResourceIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kSkipped = 77;
constexpr const char* kSocketName = "halvern-test";

// A weston child process on the headless backend, drawing with pixman, with no
// configuration file of the user's. Its runtime folder is its own, made with mode
// 0700 as Wayland wants it (CI runs as root with no session, hence no
// XDG_RUNTIME_DIR). It dies with this process if the test crashes.
class CWeston
{
public:
    ~CWeston() { Stop(); }

    // The runtime folder, or empty when weston did not come up; strError says why.
    QString Start(const QString& strPath, QString& strError)
    {
        if (!m_runtime.isValid() || chmod(QFile::encodeName(m_runtime.path()), 0700) != 0)
        {
            strError = QStringLiteral("no runtime folder could be made");
            return {};
        }
        const QByteArray runtime = QFile::encodeName(m_runtime.path());
        const QByteArray log = QFile::encodeName(m_runtime.filePath(QStringLiteral("weston.log")));
        m_pid = fork();
        if (m_pid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("WAYLAND_DEBUG");
            const std::string strSocket = std::string("--socket=") + kSocketName;
            const std::string strLog = "--log=" + log.toStdString();
            execl(QFile::encodeName(strPath).constData(), "weston", "--backend=headless-backend.so",
                  "--use-pixman", "--no-config", "--idle-time=0", "--width=1024", "--height=768",
                  strSocket.c_str(), strLog.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0 || !WaitForSocket(runtime + "/" + kSocketName))
        {
            strError = QStringLiteral("weston did not open its socket; its log:\n") +
                       QString::fromLocal8Bit(Log());
            return {};
        }
        return m_runtime.path();
    }

    // What weston wrote to its log.
    QByteArray Log() const
    {
        QFile file(m_runtime.filePath(QStringLiteral("weston.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    bool WaitForSocket(const QByteArray& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        for (int i = 0; i < 300; ++i)
        {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return false;
            }
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool bUp = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                                sizeof(address)) == 0;
            if (fd >= 0)
                close(fd);
            if (bUp)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    QTemporaryDir m_runtime;
    pid_t m_pid = -1;
};

// The requests about top-level windows this process sends to the compositor. With
// WAYLAND_DEBUG set, libwayland prints every message on standard error; standard
// error goes through a pipe here, a thread keeps those lines, drops the other
// protocol lines and passes everything else on.
class CProtocolLog
{
public:
    bool Start()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        m_nSavedError = dup(STDERR_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        m_reader = std::thread([this, nRead = fds[0]] { Read(nRead); });
        return true;
    }

    ~CProtocolLog()
    {
        if (m_nSavedError < 0)
            return;
        std::fflush(stderr);
        dup2(m_nSavedError, STDERR_FILENO); // the pipe's last writer goes: the thread ends
        m_reader.join();
        close(m_nSavedError);
    }

    // The title that the window titled strTitle has for its parent, as the requests
    // sent so far tell; empty for a window without a parent; nullopt when no window
    // has that title.
    std::optional<std::string> ParentTitleOf(const std::string& strTitle)
    {
        struct CToplevel
        {
            std::string strTitle;
            std::string strParent;
        };
        std::map<std::string, CToplevel> toplevels;
        std::string strLatest;
        std::lock_guard lock(m_mutex);
        for (const std::string& strLine : m_lines)
        {
            if (const auto n = strLine.find("get_toplevel(new id xdg_toplevel@");
                n != std::string::npos)
            {
                const std::string strId = Id(strLine, n + std::strlen("get_toplevel(new id "));
                toplevels[strId] = CToplevel{};
                continue;
            }
            const auto nAt = strLine.find("-> xdg_toplevel@");
            if (nAt == std::string::npos)
                continue;
            const std::string strId = Id(strLine, nAt + 3);
            CToplevel& toplevel = toplevels[strId];
            if (const auto n = strLine.find(".set_title(\""); n != std::string::npos)
            {
                const auto nStart = n + std::strlen(".set_title(\"");
                toplevel.strTitle = strLine.substr(nStart, strLine.rfind("\")") - nStart);
                if (toplevel.strTitle == strTitle)
                    strLatest = strId;
            }
            else if (const auto n = strLine.find(".set_parent("); n != std::string::npos)
                toplevel.strParent = strLine.find("nil", n) != std::string::npos
                                         ? std::string()
                                         : Id(strLine, n + std::strlen(".set_parent("));
        }
        if (strLatest.empty() || toplevels[strLatest].strTitle != strTitle)
            return std::nullopt;
        const std::string strParent = toplevels[strLatest].strParent;
        return strParent.empty() ? std::string() : toplevels[strParent].strTitle;
    }

private:
    // "xdg_toplevel@N" at nFrom.
    static std::string Id(const std::string& strLine, std::size_t nFrom)
    {
        std::size_t nEnd = strLine.find('@', nFrom);
        if (nEnd == std::string::npos)
            return {};
        ++nEnd;
        while (nEnd < strLine.size() && std::isdigit(static_cast<unsigned char>(strLine[nEnd])))
            ++nEnd;
        return strLine.substr(nFrom, nEnd - nFrom);
    }

    void Read(int nRead)
    {
        std::string strPending;
        char buffer[4096];
        ssize_t nCount;
        while ((nCount = read(nRead, buffer, sizeof(buffer))) > 0)
        {
            strPending.append(buffer, static_cast<std::size_t>(nCount));
            std::size_t nEnd;
            while ((nEnd = strPending.find('\n')) != std::string::npos)
            {
                Take(strPending.substr(0, nEnd));
                strPending.erase(0, nEnd + 1);
            }
        }
        if (!strPending.empty())
            Take(strPending);
        close(nRead);
    }

    void Take(const std::string& strLine)
    {
        // libwayland's lines start with a time stamp in brackets.
        const std::size_t nDigit = strLine.find_first_not_of(' ', 1);
        const bool bProtocol = strLine.size() > 2 && strLine[0] == '[' &&
                               nDigit != std::string::npos &&
                               std::isdigit(static_cast<unsigned char>(strLine[nDigit]));
        if (!bProtocol)
        {
            const std::string strOut = strLine + "\n";
            static_cast<void>(write(m_nSavedError, strOut.data(), strOut.size()));
        }
        else if (strLine.find("xdg_toplevel@") != std::string::npos)
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(strLine);
        }
    }

    int m_nSavedError = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

CProtocolLog* g_pProtocol = nullptr;

// The title of the window's parent as the compositor was told it (see
// ParentTitleOf), with the window's own title, so that a failure shows both.
QString CompositorParentTitle(const QWidget* pWindow)
{
    std::fflush(stderr);
    const std::string strTitle = pWindow->windowTitle().toStdString();
    const std::optional<std::string> strParent = g_pProtocol->ParentTitleOf(strTitle);
    return QString::fromStdString(strTitle) + QStringLiteral(" in ") +
           (strParent ? QString::fromStdString(*strParent)
                      : QStringLiteral("(no window of that title)"));
}

// A key event as the compositor's keyboard gives it, with its scan code and the
// keyboard's modifiers from before the key (nModifiers, the compositor's masks).
struct CKeyStep
{
    QEvent::Type nType;
    int nKey;
    quint32 nModifiers;
};
constexpr quint32 kLock = 1u << 1;
constexpr quint32 kMod2 = 1u << 4;

} // namespace

Q_DECLARE_METATYPE(std::vector<CKeyStep>)

class CWaylandTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    void init()
    {
        m_pDir = FreshFolder();
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        // The test's own arguments (test names) are no documents to open.
        App().SetCommandLine(QString());
    }

    void cleanup()
    {
        if (App().MainFrame())
            EndApplication();
    }

    void ThePlatformIsWayland() { QCOMPARE(QGuiApplication::platformName(), "wayland"); }

    // The whole start: the main window with a document, then the About box over it.
    void DesktopStartsWithTheAboutBox()
    {
        bool bStarted = false;
        QString strBox;
        bool bExposed = false;
        WhileModal([&] { bStarted = App().InitInstance(); },
                   [&](QWidget& about)
                   {
                       strBox = QString::fromLatin1(about.metaObject()->className());
                       bExposed = QTest::qWaitForWindowExposed(&about);
                       static_cast<QDialog&>(about).accept();
                   });
        QVERIFY(bStarted);
        QCOMPARE(strBox, QStringLiteral("CAboutDlg"));
        QVERIFY(bExposed);
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        QVERIFY(ActiveView());
    }

    // Create Class from the document window writes the bytes halvern-gen writes.
    void CreateClassWritesHalvernGensBytes()
    {
        qputenv("SOURCE_DATE_EPOCH", "1234567890");
        QVERIFY(StartAcceptingAboutBox());
        WhileModal([&] { ActiveView()->GetDlgItem<QPushButton>(IDC_NEW_CLASS)->click(); },
                   [&](QWidget& modal)
                   {
                       auto* pDlg = static_cast<CDialog*>(&modal);
                       pDlg->GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText("CShape");
                       pDlg->GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME)->setText("CObject");
                       pDlg->GetDlgItem<QLineEdit>(IDC_FILE_NAME)->setText("desk");
                       pDlg->GetDlgItem<QPushButton>(IDOK)->click();
                   });
        // halvern-gen writes the same stem in a folder of its own.
        QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("gen")));
        QProcess gen;
        gen.setWorkingDirectory(m_pDir->filePath(QStringLiteral("gen")));
        gen.start(QStringLiteral(HALVERN_GEN_PATH),
                  {"--class", "CShape", "--base", "CObject", "--file", "desk"});
        QVERIFY(gen.waitForFinished());
        qunsetenv("SOURCE_DATE_EPOCH");
        QCOMPARE(gen.exitCode(), 0);
        const QByteArray strGenH = ReadAll(m_pDir->filePath("gen/desk.h"));
        QVERIFY(strGenH.contains("class CShape : public CObject"));
        QCOMPARE(ReadAll(m_pDir->filePath("desk.h")), strGenH);
        QCOMPARE(ReadAll(m_pDir->filePath("desk.cpp")), ReadAll(m_pDir->filePath("gen/desk.cpp")));
    }

    // The compositor is told that the main window owns the Little Help and the
    // Preview, each time they are shown; for Qt they stay windows of their own.
    void LittleHelpAndPreviewAreOwnedByTheMainWindow()
    {
        QVERIFY(StartAcceptingAboutBox());
        const QString strMain = Frame().windowTitle();
        for (int nShowing = 0; nShowing < 2; ++nShowing)
        {
            Frame().OnHelpUsage();
            QPointer<CUsageDlg> pHelp = Frame().UsageDlg();
            QVERIFY(pHelp && QTest::qWaitForWindowExposed(pHelp));
            QTRY_COMPARE(CompositorParentTitle(pHelp), pHelp->windowTitle() + " in " + strMain);
            QCOMPARE(pHelp->windowHandle()->transientParent(), nullptr);
            pHelp->close();
            QTRY_VERIFY(!Frame().UsageDlg());
        }
        Frame().RunIfEnabled(ID_VIEW_PREVIEW);
        QPointer<CPreviewWnd> pPreview = Frame().PreviewWnd();
        QVERIFY(pPreview && QTest::qWaitForWindowExposed(pPreview));
        QTRY_COMPARE(CompositorParentTitle(pPreview), pPreview->windowTitle() + " in " + strMain);
        QCOMPARE(pPreview->windowHandle()->transientParent(), nullptr);
    }

    // While Create Class is modal over the main window, the Little Help and the
    // Preview take the mouse: the Help's OK closes it, the Preview gets the press.
    void LittleHelpAndPreviewTakeClicksWhileCreateClassRuns()
    {
        QVERIFY(StartAcceptingAboutBox());
        CTolvaneMainFrame* pFrame = &Frame();
        pFrame->RunIfEnabled(ID_VIEW_PREVIEW);
        QPointer<CPreviewWnd> pPreview = pFrame->PreviewWnd();
        QVERIFY(pPreview && QTest::qWaitForWindowExposed(pPreview));
        CEventCounter presses(QEvent::MouseButtonPress, pPreview->windowHandle());
        CDialog dlg(IDD_NEWCLASS, pFrame);
        bool bOpened = false;
        bool bEnded = false;
        WhileModal([&] { dlg.DoModal(); },
                   [&](QWidget&)
                   {
                       // The dialog is modal for the main window's chain of windows.
                       QVERIFY(dlg.windowHandle()->transientParent() == pFrame->windowHandle());
                       ClickThroughWindow(dlg.GetDlgItem(ID_HELP_USAGE));
                       QPointer<CUsageDlg> pHelp = pFrame->UsageDlg();
                       bOpened = pHelp && QTest::qWaitForWindowExposed(pHelp);
                       if (bOpened)
                       {
                           // Past the moment it was mapped with its owner.
                           QTest::qWait(50);
                           ClickThroughWindow(pHelp->GetDlgItem(IDOK));
                           bEnded = QTest::qWaitFor([&] { return pHelp.isNull(); }, 3000);
                       }
                       ClickThroughWindow(pPreview);
                       dlg.reject();
                   });
        QVERIFY(bOpened);
        QVERIFY(bEnded);
        QCOMPARE(presses.m_nCount, 1);
    }

    // The panes follow the modifiers the compositor's key events carry: any key
    // tells both locks, a lock key's press turns its lock at once, its release
    // (which carries the key as held) leaves it, and an event a program sent (no
    // scan code) tells nothing.
    void LockIndicatorsFollowTheKeyEvents_data()
    {
        QTest::addColumn<std::vector<CKeyStep>>("steps");
        QTest::addColumn<QStringList>("expected");
        const auto press = QEvent::KeyPress;
        const auto release = QEvent::KeyRelease;
        QTest::newRow("a key with both locked")
            << std::vector<CKeyStep>{{press, Qt::Key_A, kLock | kMod2}}
            << QStringList{"CAP", "NUM"};
        QTest::newRow("Caps Lock pressed while off")
            << std::vector<CKeyStep>{{press, Qt::Key_A, 0}, {press, Qt::Key_CapsLock, 0}}
            << QStringList{"CAP", ""};
        QTest::newRow("Caps Lock pressed and let go while off")
            << std::vector<CKeyStep>{{press, Qt::Key_A, 0},
                                     {press, Qt::Key_CapsLock, 0},
                                     {release, Qt::Key_CapsLock, kLock}}
            << QStringList{"CAP", ""};
        QTest::newRow("Caps Lock pressed and let go while on")
            << std::vector<CKeyStep>{{press, Qt::Key_A, kLock},
                                     {press, Qt::Key_CapsLock, kLock},
                                     {release, Qt::Key_CapsLock, kLock}}
            << QStringList{"", ""};
        QTest::newRow("Num Lock pressed while on")
            << std::vector<CKeyStep>{{press, Qt::Key_A, kMod2}, {press, Qt::Key_NumLock, kMod2}}
            << QStringList{"", ""};
        QTest::newRow("Num Lock pressed and let go while off")
            << std::vector<CKeyStep>{{press, Qt::Key_A, kLock},
                                     {press, Qt::Key_NumLock, kLock},
                                     {release, Qt::Key_NumLock, kLock | kMod2}}
            << QStringList{"CAP", "NUM"};
    }
    void LockIndicatorsFollowTheKeyEvents()
    {
        QFETCH(std::vector<CKeyStep>, steps);
        QFETCH(QStringList, expected);
        CTolvaneMainFrame frame;
        QVERIFY(frame.OnCreate());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const auto send = [&](QEvent::Type nType, int nKey, quint32 nScanCode, quint32 nModifiers)
        {
            QWidget* pTarget = QApplication::focusWidget() ? QApplication::focusWidget() : &frame;
            QKeyEvent event(nType, nKey, Qt::NoModifier, nScanCode, 0, nModifiers);
            QApplication::sendEvent(pTarget, &event);
        };
        for (const CKeyStep& step : steps)
            send(step.nType, step.nKey, 38, step.nModifiers);
        // A key a program sends has no scan code and no modifiers: it changes nothing.
        send(QEvent::KeyPress, Qt::Key_B, 0, 0);
        QCOMPARE(
            (QStringList{frame.StatusBar()->IndicatorText(0), frame.StatusBar()->IndicatorText(1)}),
            expected);
    }

    // A client cannot place its window on Wayland: the stored size is applied and
    // kept, the stored place is written back as it was read, whether on the screen
    // or not (no title bar to bring within reach), and nothing drifts over two runs.
    void StoredRectangleKeepsItsSizeAndItsPlace_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("bMaximise");
        QTest::newRow("on the screen") << QRect(100, 100, 700, 500) << false;
        QTest::newRow("off the screen") << QRect(2000, 1500, 600, 400) << false;
        QTest::newRow("maximised at close") << QRect(100, 100, 700, 500) << true;
    }
    void StoredRectangleKeepsItsSizeAndItsPlace()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, bMaximise);
        {
            CProfileFile settings = App().Settings();
            WriteWindowRect(settings, stored);
        }
        for (int nRun = 0; nRun < 2; ++nRun)
        {
            QVERIFY(StartAcceptingAboutBox());
            QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
            QTRY_COMPARE(Frame().frameGeometry().size(), stored.size());
            if (bMaximise)
            {
                Frame().showMaximized();
                QTRY_VERIFY(Frame().isMaximized());
                QTest::qWait(100);
            }
            EndApplication();
            QCOMPARE(ReadWindowRect(App().Settings(), QRect()), stored);
        }
    }

    // The Preview, open at the last exit, opens again at its stored size: nothing grows
    // by the frame's margins from one start to the next.
    void PreviewKeepsItsSizeOverStarts()
    {
        const QRect stored(100, 120, 640, 420);
        {
            CProfileFile settings = App().Settings();
            WriteWindowRect(settings, stored, "preview");
            settings.WriteInt(kWindowPlacementSection, "preview", 1);
        }
        for (int nRun = 0; nRun < 4; ++nRun)
        {
            QVERIFY(StartAcceptingAboutBox());
            QPointer<CPreviewWnd> pPreview = Frame().PreviewWnd();
            QVERIFY(pPreview && QTest::qWaitForWindowExposed(pPreview));
            QTRY_COMPARE(pPreview->frameGeometry().size(), stored.size());
            EndApplication();
            QCOMPARE(ReadWindowRect(App().Settings(), QRect(), "preview"), stored);
        }
    }
};

int main(int argc, char** argv)
{
    const QString strWeston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (strWeston.isEmpty())
    {
        std::puts("SKIP: weston is not installed (Debian package weston); the tests on a "
                  "Wayland compositor did not run.");
        return kSkipped;
    }
    const QString strPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!QFileInfo::exists(strPlugins + QStringLiteral("/platforms/libqwayland-generic.so")))
    {
        std::printf("SKIP: Qt's wayland platform plugin is not installed in %s/platforms "
                    "(Debian package qt6-wayland); the tests on a Wayland compositor did not "
                    "run.\n",
                    qPrintable(strPlugins));
        return kSkipped;
    }
    CWeston compositor;
    QString strError;
    const QString strRuntime = compositor.Start(strWeston, strError);
    if (strRuntime.isEmpty())
    {
        std::printf("FAIL: weston was found but did not start: %s\n", qPrintable(strError));
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(strRuntime));
    qputenv("WAYLAND_DISPLAY", kSocketName);
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DEBUG", "client");
    qunsetenv("DISPLAY");

    int nResult = 0;
    {
        CProtocolLog protocol;
        if (!protocol.Start())
        {
            std::puts("FAIL: standard error could not be read back.");
            return 1;
        }
        g_pProtocol = &protocol;
        CTolvaneApp app(argc, argv);
        ApplyDialogFace(app);
        CWaylandTest test;
        nResult = QTest::qExec(&test, argc, argv);
        g_pProtocol = nullptr;
    }
    compositor.Stop();
    if (nResult != 0)
        std::printf("weston's log:\n%s\n", compositor.Log().constData());
    return nResult;
}

#include "WaylandTest.moc"
