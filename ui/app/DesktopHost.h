#pragma once

#include "generator/Host.h"

#include <memory>
#include <string>
#include <vector>

class CWaitBox;
class QWidget;

// The engine's host on the desktop: its messages and questions are message boxes
// owned by the dialog that started the run.
class CDesktopHost : public CHost
{
public:
    explicit CDesktopHost(QWidget* pOwner);
    ~CDesktopHost() override;

    void ShowMessage(const std::string& strText) override;
    bool AskYesNo(const std::string& strText) override;
    std::time_t Now() override;
    // Notes and the project's CMakeLists.txt a run wrote go to the status bar's report.
    void ShowNote(const std::string& strText) override { m_notes.push_back(strText); }
    void AlsoWrote(const std::string& strPath) override { m_strAlsoWrote = strPath; }
    const std::vector<std::string>& Notes() const { return m_notes; }
    const std::string& AlsoWritten() const { return m_strAlsoWrote; }
    // A small modal box "Waiting for another run into STEM..." with Cancel, while
    // the program's windows keep painting.
    void WaitBegins(const std::string& strItem) override;
    void WaitEnds() override;
    bool WaitsInSteps() const override { return true; }
    bool WaitAMoment() override;

private:
    QWidget* m_pOwner;
    std::vector<std::string> m_notes;
    std::string m_strAlsoWrote;
    std::unique_ptr<CWaitBox> m_pWaitBox;
};
