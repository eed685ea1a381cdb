#pragma once

#include <QObject>

#include <memory>

class QTemporaryDir;
class CTolvaneApp;
class CTolvaneMainFrame;
class CTolvaneView;

// Helpers of the tests of the application's windows.

CTolvaneApp& App();
// The running application's main window.
CTolvaneMainFrame& Frame();
// The view of the active document window; null when there is none.
CTolvaneView* ActiveView();

// A new temporary folder made the working folder, with its "config" folder as the
// home of the settings.
std::unique_ptr<QTemporaryDir> FreshFolder();

// Starts the application, accepting the About box it shows at the end of its start;
// false when it did not start.
bool StartAcceptingAboutBox();

// Ends the application without questions: every document is marked unmodified, the
// main window closes, and the application exits.
void EndApplication();

// The base of a test class whose every test finds the main window made with its bars
// and shown in m_pFrame; it is deleted after the test.
class CMainFrameTest : public QObject
{
    Q_OBJECT

protected:
    CTolvaneMainFrame* m_pFrame = nullptr;

private slots:
    void init();
    void cleanup();
};
