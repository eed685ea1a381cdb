#pragma once

#include "generator/Host.h"

// The host of a run on the terminal: messages go to standard error, a file failure
// with its path and reason; a question is
// asked with a [y/N] prompt when standard input is a terminal and is answered No
// otherwise, unless every replacement was allowed beforehand (--yes).
class CTerminalHost : public CHost
{
public:
    explicit CTerminalHost(bool bYesToAll) : m_bYesToAll(bYesToAll) {}

    void ShowMessage(const std::string& strText) override;
    void ShowFileFailure(const std::string& strText, const CFileError& error) override;
    bool AskYesNo(const std::string& strText) override;
    void ShowNotice(const std::string& strText) override;
    std::time_t Now() override;

private:
    bool m_bYesToAll;
};
