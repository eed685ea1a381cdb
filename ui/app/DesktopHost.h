#pragma once

#include "generator/Host.h"

#include <string>
#include <vector>

class QWidget;

// The engine's host on the desktop: its messages and questions are message boxes
// owned by the dialog that started the run.
class CDesktopHost : public CHost
{
public:
    explicit CDesktopHost(QWidget* pOwner);

    void ShowMessage(const std::string& strText) override;
    bool AskYesNo(const std::string& strText) override;
    // Kept for the status bar, which tells them once the run is over.
    void ShowNotice(const std::string& strText) override;
    std::time_t Now() override;
    // A wait cursor, over every window of the program.
    void WaitBegins() override;
    void WaitEnds() override;

    const std::vector<std::string>& Notices() const { return m_notices; }

private:
    QWidget* m_pOwner;
    std::vector<std::string> m_notices;
};
