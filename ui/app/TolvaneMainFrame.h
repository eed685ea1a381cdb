#pragma once

#include "CmdTarget.h"

#include <QMainWindow>

#include <map>

class CUsageDlg;
class QAction;
class QMdiArea;
struct CMenuPopup;

// The main window: the frame whose client area holds the document windows. It
// carries the menus and the key table, answers the commands that belong to it and
// routes the others to the application, and owns the modeless Little Help window.
class CTolvaneMainFrame : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    CTolvaneMainFrame();
    ~CTolvaneMainFrame() override;

    // The Usage command: raises the open Little Help window, or opens a new one.
    void OnHelpUsage();
    // The Little Help window has ended: destroys it. Both parameters are 0.
    int OnUsageClosed(unsigned nWParam, long nLParam);

    // The open Little Help window, or nullptr.
    CUsageDlg* UsageDlg() const { return m_pUsageDlg; }

    // The menu action of command nId, or nullptr.
    QAction* Action(unsigned nId) const;

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

protected:
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void CreateMenus();
    void CreateKeyTable();
    void AddMenu(const CMenuPopup& popup);
    void UpdateActions();
    void DestroyUsageDlg();

    QMdiArea* m_pMdiArea;
    std::map<unsigned, QAction*> m_actions;
    CUsageDlg* m_pUsageDlg = nullptr;
};
