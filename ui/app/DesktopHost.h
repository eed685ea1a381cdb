#pragma once

#include "DesktopFormatter.h"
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
    // Kept for the status bar, which tells them once the run is over.
    void ShowNotice(const std::string& strText) override;
    std::time_t Now() override;
    std::string CacheFolder() const override;
    // The project's CMakeLists.txt a run wrote, for the status bar's report.
    void AlsoWrote(const std::string& strPath) override { m_strAlsoWrote = strPath; }
    const std::string& AlsoWritten() const { return m_strAlsoWrote; }
    // A small modal box "Waiting for another run into STEM..." with Cancel, while
    // the program's windows keep painting.
    void WaitBegins(const std::string& strItem) override;
    void WaitEnds() override;
    bool WaitsInSteps() const override { return true; }
    bool WaitAMoment() override;
    // clang-format off the window's thread, with the waiting box and its Cancel.
    CCodeFormatter* Formatter() override { return &m_formatter; }

    const std::vector<std::string>& Notices() const { return m_notices; }

private:
    QWidget* m_pOwner;
    std::vector<std::string> m_notices;
    std::string m_strAlsoWrote;
    std::unique_ptr<CWaitBox> m_pWaitBox;
    CWaitingFormatter m_formatter;
};
