#pragma once

#include "framework/core/CmdTarget.h"

#include <QMainWindow>

#include <map>
#include <span>
#include <vector>

class CMDIChildWnd;
class CMultiDocTemplate;
class CStatusBar;
class CToolBar;
class QAction;
class QKeyEvent;
class QMdiArea;
class QMenu;
struct CKeyEntry;
struct CMenuBar;

// The main window of a multiple-document program: the document windows in its
// client area, a menu bar for when there is no document window and one for when
// there is, a toolbar and a status bar, and the keys of its key table.
//
// Every command id has one action, shared by both menu bars, the toolbar and the
// keys. Whether an action is enabled and checked is asked along the route when a
// menu is about to show, after the focus, the active window or a document's state
// changed (once per turn of the event loop), and again just before a key runs its
// command. The route of a command: the active document window (its view, then its
// document), then this window's own table, then the application.
class CMDIFrameWnd : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The menu bars nIdMain (no document window) and nIdDocument (a document window
    // exists), and the title and icon of nIdMain. The commands nFirstRecentFile to
    // nLastRecentFile are the File menu's recent-file items, shown where the menus
    // name nFirstRecentFile. False when a menu bar is missing or the range is empty.
    bool LoadFrame(unsigned nIdMain, unsigned nIdDocument, unsigned nFirstRecentFile,
                   unsigned nLastRecentFile);
    // The toolbar along the top edge: false when its bitmap lacks images.
    bool CreateToolBar(std::span<const unsigned> buttons, const QPixmap& bitmap);
    // The status bar along the bottom edge with indicator panes showing strTexts.
    bool CreateStatusBar(const QStringList& strIndicators);
    // Binds the keys of the table whose command fnWanted accepts; the others stay
    // with the focused control.
    void BindKeys(std::span<const CKeyEntry> keys, const std::function<bool(unsigned)>& fnWanted);

    void SetDocTemplate(CMultiDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    QMdiArea* MdiArea() const { return m_pMdiArea; }
    // The active document window, also while a dialog has the focus; nullptr when
    // there is none.
    CMDIChildWnd* MDIGetActive() const;
    std::vector<CMDIChildWnd*> DocumentWindows() const;

    // The action of command nId, made on first use.
    QAction* Action(unsigned nId);
    CToolBar* ToolBar() const { return m_pToolBar; }
    CStatusBar* StatusBar() const { return m_pStatusBar; }
    // The menus of the current menu bar.
    std::vector<QMenu*> CurrentMenus() const;

    // Asks every action's state now, and the titles.
    void UpdateCommandUI();
    // The same, once the current event is handled; many requests make one update.
    void RequestCommandUIUpdate();

    // Lets this window's keys (the key table's and those between the document
    // windows) work while pWindow, a window of its own beside this one, is active.
    // Call it once the keys are bound. After a command that such a key ran, the keyboard
    // goes back to pWindow (a dialog of the command has given it to this window).
    void ShareKeysWith(QWidget* pWindow);

    // Runs nId along the route if it is enabled at this moment.
    void RunIfEnabled(unsigned nId);

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) final;

    // The message pane: strText, or "Ready" for an empty text while no menu is open.
    void SetMessageText(const QString& strText);

    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTileHorz();
    void OnWindowArrange();
    // The Window menu's More Windows: every document window in a list to choose from.
    void OnMoreWindows();
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    void OnBarCheck(unsigned nId);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

protected:
    // This window's own commands; derived frames answer theirs first and then call
    // the base.
    virtual bool OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate);
    // The close request: offers the modified documents for saving and closes them;
    // false when the user stopped it.
    virtual bool OnClose();
    // The File menu's recent-file items, in order; empty when the list is.
    virtual QStringList RecentFileMenuTexts() const;

    void closeEvent(QCloseEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::vector<QMenu*> BuildMenus(const CMenuBar& bar);
    void SwitchMenuBar();
    void UpdateRecentFileItems();
    void UpdateWindowList(QMenu* pMenu);
    // The Window menu's list again when the windows, their titles or the active one
    // changed since it was made.
    void UpdateWindowListIfChanged();
    // What the list shows: each window's title, the active one starred.
    QString WindowListKey() const;
    // A window chosen from the Window menu's list or from More Windows: restored from
    // an icon, and made active.
    void ActivateFromList(CMDIChildWnd* pWindow);
    void UpdateTitle();
    void UpdateAction(unsigned nId, QAction* pAction);
    // The lock keys' panes after pKey, a key event that has just arrived, or as the
    // keyboard is now when pKey is null.
    void UpdateLockIndicators(const QKeyEvent* pKey = nullptr);
    void OpenMenuBar();
    // After a command run by a key in pWindow, a window that shares this window's
    // keys: the keyboard goes back to pWindow.
    void GiveKeyboardBack(QWidget* pWindow);
    // The property that marks a window ShareKeysWith has given this window's keys.
    static constexpr char kSharesKeysProperty[] = "sharesFrameKeys";
    // How long after a command its dialog's owner may still be given the focus.
    static constexpr int kFocusBackDelayMs = 150;
    void BindWindowKeys(QWidget* pWindow);
    // Lines up the minimised windows along the bottom of the client area; the
    // part of the client area above them.
    QRect ArrangeIcons();

    QMdiArea* m_pMdiArea;
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    CToolBar* m_pToolBar = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
    std::map<unsigned, QAction*> m_actions;
    std::vector<QMenu*> m_menus[2];
    int m_nMenuBar = -1;
    std::vector<QAction*> m_windowListActions;
    QMenu* m_pWindowListMenu = nullptr;
    // The WindowListKey the list was made for.
    QString m_strWindowListKey;
    QString m_strBaseTitle;
    unsigned m_nFirstRecentFile = 0;
    unsigned m_nLastRecentFile = 0;
    QString m_strIdle;
    bool m_bUpdatePending = false;
    int m_nStateCookie = 0;
};
