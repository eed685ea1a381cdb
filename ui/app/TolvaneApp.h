#pragma once

#include "document/ProfileFile.h"
#include "document/RecentFileList.h"
#include "framework/core/CmdTarget.h"

#include <QApplication>
#include <QRect>

#include <memory>

class CDocument;
class CMultiDocTemplate;
class CQuitSignals;
class CRecoveryStore;
class CTolvaneDoc;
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

    // SIGTERM or SIGHUP: every modified document's recovery copy is written and
    // kept, open dialogs and questions are closed, then the program ends as File >
    // Exit ends it (the window rectangle and the recent-file list are written),
    // without asking anything.
    void OnQuitSignal();
    // The process is ending without a normal exit (the X server went away): the
    // recovery copies and the recent-file list are written while it still can.
    void OnUnexpectedExit();
    // A quit signal ended the program before its message loop began.
    bool HasQuit() const { return m_bQuitDone; }

private:
    // The recovery copies that instances no longer running left behind: one question
    // (Yes or No for one copy, a check box each for several) after a message naming
    // what the store holds that is no copy of ours. A recovered copy opens its
    // document's file when that is still the file it came from, else a new document,
    // with a message saying why; a declined one is removed; a question closed
    // unanswered keeps them all for the next start.
    void OfferRecovery();
    // Writes every modified document's recovery copy; the program is ending, so the
    // texts of a document whose copy cannot be written go to WriteElsewhere.
    void WriteRecoveryCopies();
    // Writes the document to halvern-recovery-PID.tlv in the home folder (else the
    // folder for temporaries) and says where on standard error; nNumber tells the
    // documents of one run apart.
    void WriteElsewhere(CTolvaneDoc& document, int nNumber);
    // The second half of OnQuitSignal, once no dialog runs any more.
    void FinishQuit(int nTries);
    // The application object goes: the exit handler must not reach it any more.
    void StopWatchingExit();
    void OnCommitData(QSessionManager& manager);
    void RestoreWindowRect();
    // Writes the main window's rectangle to the settings, unless the session ends.
    void KeepWindowRect(const QRect& rect);

    QString m_strCommandLine;
    CRecentFileList m_recentFiles;
    // Declared before the documents' template: the documents use it until they go.
    std::unique_ptr<CRecoveryStore> m_pRecovery;
    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    std::unique_ptr<CQuitSignals> m_pQuitSignals;
    bool m_bQuitting = false;
    bool m_bQuitDone = false;
    bool m_bExited = false;
    std::unique_ptr<CTolvaneMainFrame> m_pMainFrame;
    bool m_bSessionEnding = false;
};
