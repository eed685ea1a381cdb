#include "DesktopHost.h"

#include "framework/MessageBox.h"
#include "support/Clock.h"

#include <QApplication>
#include <QString>

CDesktopHost::CDesktopHost(QWidget* pOwner) : m_pOwner(pOwner) {}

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

std::time_t CDesktopHost::Now()
{
    return CurrentTime();
}

void CDesktopHost::WaitBegins()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CDesktopHost::WaitEnds()
{
    QApplication::restoreOverrideCursor();
}
