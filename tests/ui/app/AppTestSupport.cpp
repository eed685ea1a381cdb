/*
 * Drives the whole application or a lone main window for a test. A test takes a fresh folder
 * first, so that settings and relative paths land there, then starts the application, works on it
 * and ends it. App and Frame need an application object and a main window to exist.
 */
#include "AppTestSupport.h"

#include "UiTestSupport.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/TolvaneView.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/frames/MDIChildWnd.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

CTolvaneApp& App()
{
    return *CTolvaneApp::Instance();
}

CTolvaneMainFrame& Frame()
{
    return *App().MainFrame();
}

CTolvaneView* ActiveView()
{
    CMDIChildWnd* pActive = Frame().MDIGetActive();
    return pActive ? static_cast<CTolvaneView*>(pActive->GetActiveView()) : nullptr;
}

std::unique_ptr<QTemporaryDir> FreshFolder()
{
    // The caller has to keep the returned object: its destructor removes the folder, which is
    // still the working folder.
    auto pDir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", pDir->filePath(QStringLiteral("config")).toUtf8());
    QDir::setCurrent(pDir->path());
    return pDir;
}

bool StartAcceptingAboutBox()
{
    bool bStarted = false;
    WhileModal([&] { bStarted = App().InitInstance(); },
               [](QWidget& about) { static_cast<QDialog&>(about).accept(); });
    return bStarted;
}

void EndApplication()
{
    // The window can be gone or never made; ExitInstance runs either way.
    if (App().MainFrame())
    {
        for (const auto& pDocument : App().DocTemplate()->Documents())
            pDocument->SetModifiedFlag(false);
        Frame().close();
    }
    App().ExitInstance();
    QCoreApplication::processEvents();
}

void CMainFrameTest::init()
{
    m_pFrame = new CTolvaneMainFrame;
    QVERIFY(m_pFrame->OnCreate());
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame));
}

void CMainFrameTest::cleanup()
{
    delete m_pFrame;
    m_pFrame = nullptr;
}
