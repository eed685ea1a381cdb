/*
 * Connects the engine to the desktop by passing its calls on to message boxes, the clock and the
 * cache folder; notices are only collected. A wait starts with WaitBegins, is carried on by
 * repeated WaitAMoment calls and closes with WaitEnds, all sharing one box.
 */
#include "DesktopHost.h"

#include "document/SettingsLocation.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/WaitBox.h"
#include "resources/StringTable.h"
#include "support/Clock.h"

#include <QString>

CDesktopHost::CDesktopHost(QWidget* pOwner) : m_pOwner(pOwner), m_formatter(pOwner) {}

// Defined here because the unique_ptr member needs the complete CWaitBox, which the header only
// declares.
CDesktopHost::~CDesktopHost() = default;

void CDesktopHost::ShowMessage(const std::string& strText)
{
    ::ShowMessage(m_pOwner, QString::fromStdString(strText));
}

bool CDesktopHost::AskYesNo(const std::string& strText)
{
    return ::AskYesNo(m_pOwner, QString::fromStdString(strText));
}

void CDesktopHost::ShowNotice(const std::string& strText)
{
    m_notices.push_back(strText);
}

std::string CDesktopHost::CacheFolder() const
{
    return CacheFolderPath();
}

std::time_t CDesktopHost::Now()
{
    return CurrentTime();
}

void CDesktopHost::WaitBegins(const std::string& strItem)
{
    m_pWaitBox = std::make_unique<CWaitBox>(
        m_pOwner, QString::fromStdString(FormatResString(IDS_WAITING_FOR_RUN, {strItem})));
    m_pWaitBox->Begin();
}

void CDesktopHost::WaitEnds()
{
    m_pWaitBox.reset();
}

bool CDesktopHost::WaitAMoment()
{
    // A moment short enough that the run starts soon after the other one is done.
    constexpr int kMoment = 30;
    // Without a box from WaitBegins this is false at once.
    return m_pWaitBox && m_pWaitBox->WaitAMoment(kMoment);
}
