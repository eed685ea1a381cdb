#pragma once

#include "CmdTarget.h"

#include <QApplication>

#include <memory>

class CTolvaneMainFrame;

// The application: sets up the dialog face, creates and shows the main window and
// shows the About box at the end of every start. It answers the About command.
class CTolvaneApp : public QApplication, public CCmdTarget
{
    Q_OBJECT

public:
    CTolvaneApp(int& argc, char** argv);
    ~CTolvaneApp() override;

    // The start-up sequence; false ends the program.
    bool InitInstance();

    // The About command: the About box, modally over the main window.
    void OnAppAbout();

    CTolvaneMainFrame* MainFrame() const { return m_pMainFrame.get(); }

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

private:
    std::unique_ptr<CTolvaneMainFrame> m_pMainFrame;
};
