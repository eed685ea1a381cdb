#pragma once

#include "document/ProfileFile.h"
#include "document/RecentFileList.h"
#include "framework/CmdTarget.h"

#include <QApplication>

#include <memory>

class CDocument;
class CMultiDocTemplate;
class CTolvaneMainFrame;
class QSessionManager;

// The application: starts up (the dialog face, the recent-file list, the document
// template, the main window, the first document, the stored window rectangle, the
// About box), answers New, Open, the recent-file items, Exit and About, and writes
// the recent-file list at exit. Settings live in TOLVANE.INI.
class CTolvaneApp : public QApplication, public CCmdTarget
{
    Q_OBJECT

public:
    CTolvaneApp(int& argc, char** argv);
    ~CTolvaneApp() override;

    // The application object, or nullptr when there is none.
    static CTolvaneApp* Instance();

    // The start-up sequence; false ends the program.
    bool InitInstance();
    // Writes the recent-file list, unless the desktop session is ending; returns the
    // exit code.
    int ExitInstance(int nExitCode = 0);

    // Opens the file at strPath (or activates it when it is open already) and
    // maximises its window; nullptr when it could not be opened.
    CDocument* OpenDocumentFile(const QString& strPath);

    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    void OnAppExit();
    void OnOpenRecentFile(unsigned nId);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // The arguments after the program's name joined with blanks, as their bytes
    // (PathFromBytes): the one path of the command line.
    static QString CommandLineOf(int argc, const char* const* argv);
    // The program's arguments joined with blanks: the one path of the command line.
    const QString& CommandLine() const { return m_strCommandLine; }
    void SetCommandLine(const QString& strCommandLine) { m_strCommandLine = strCommandLine; }

    CTolvaneMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    CMultiDocTemplate* DocTemplate() const { return m_pDocTemplate.get(); }
    CProfileFile Settings() const;
    const CRecentFileList& RecentFiles() const { return m_recentFiles; }
    QStringList RecentFileMenuTexts() const;
    bool IsSessionEnding() const { return m_bSessionEnding; }

    // The desktop session ends: offers the modified documents for saving (when the
    // session lets the program ask) and closes them; from then on neither the window
    // rectangle nor the recent-file list is written. False when the user cancelled,
    // which keeps the session and the program going.
    bool OnEndSession(bool bAllowsInteraction);

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

private:
    void OnCommitData(QSessionManager& manager);
    void RestoreWindowRect();

    QString m_strCommandLine;
    CRecentFileList m_recentFiles;
    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    std::unique_ptr<CTolvaneMainFrame> m_pMainFrame;
    bool m_bSessionEnding = false;
};
