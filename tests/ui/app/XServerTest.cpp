// The windows on a real X server: this test starts its own Xvfb on a free display
// number, runs against it, and stops it. Without Xvfb it reports a skip (exit code
// 77, which ctest counts as skipped).
#include "UiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/UsageDlg.h"
#include "framework/Dialog.h"
#include "framework/DialogFace.h"
#include "framework/FrameworkIds.h"
#include "resources/ResourceIds.h"

#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <string>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kSkipped = 77;

// An Xvfb child process. It picks its own free display number and reports it on a
// pipe (-displayfd); it dies with this process if the test crashes.
class CXvfb
{
public:
    ~CXvfb() { Stop(); }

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

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

} // namespace

class CXServerTest : public QObject
{
    Q_OBJECT

private:
    CTolvaneMainFrame* m_pFrame = nullptr;

private slots:
    void init()
    {
        m_pFrame = new CTolvaneMainFrame;
        QVERIFY(m_pFrame->OnCreate());
        m_pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pFrame));
    }
    void cleanup()
    {
        delete m_pFrame;
        m_pFrame = nullptr;
    }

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
        if (bTopLeft)
            QCOMPARE(about.topLeft(), screen.topLeft());
        else
            QCOMPARE(about.bottomRight(), screen.bottomRight());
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
    server.Stop();
    return nResult;
}

#include "XServerTest.moc"
