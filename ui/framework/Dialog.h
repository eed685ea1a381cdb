#pragma once

#include "CommandTarget.h"
#include "DialogBuilder.h"

#include <QDialog>

#include <functional>
#include <map>

class CDataExchange;

// A dialog window built from a dialog template: its controls, gray face, fixed
// size, data exchange, and the OK and Cancel endings. Enter presses the default
// button, Escape and the close box cancel.
//
// A push button's click is the command of its id. IDOK runs OnOK and IDCANCEL
// OnCancel; a command with a handler of the dialog's own (AddCommand) runs it; any
// other command from 0x8000 to 0xEFFF goes on to the window that owns the dialog
// and then to the application, so a "&Help" button reaches the main window while
// the dialog stays up.
class CDialog : public QDialog, public CCommandTarget
{
    Q_OBJECT

public:
    // pParent is the owner: a modal dialog blocks the owner's window only.
    CDialog(unsigned nTemplateId, QWidget* pParent);
    ~CDialog() override;

    // Runs the dialog modally over its owner window (over the application when it has
    // none) and returns the code it ended with, IDOK or IDCANCEL.
    int DoModal();
    // Shows the dialog modeless; it stays up until it ends.
    void Create();

    // Controls into fields (true) or fields into controls (false), through
    // DoDataExchange; false when a control holds what its field cannot take.
    bool UpdateData(bool bSaveAndValidate = true);

    QWidget* GetDlgItem(int nId) const { return m_controls.Item(nId); }
    template <class T> T* GetDlgItem(int nId) const { return m_controls.Item<T>(nId); }
    const CDialogControls& Controls() const { return m_controls; }
    const CDialogTemplate& Template() const { return m_template; }

    // The dialog's own command handlers; commands outside them are routed on.
    bool HandlesCommand(unsigned nId) const override;
    bool OnCmdMsg(unsigned nId) override;

    // QDialog's endings, so that Enter, Escape and the close box go through OnOK and
    // OnCancel.
    void accept() override;
    void reject() override;

protected:
    // Binds the controls to the fields; the base binds nothing.
    virtual void DoDataExchange(CDataExchange& dx);
    // Runs before the window is shown, each time: the base fills the controls from
    // the fields. True puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Reads the controls into the fields and ends with IDOK; stays open when a
    // control was refused.
    virtual void OnOK();
    // Ends with IDCANCEL; exchanges nothing.
    virtual void OnCancel();

    // Ends the dialog with nResult: hides it and ends DoModal.
    void EndDialog(int nResult);

    void AddCommand(int nId, std::function<void()> fnHandler);

private:
    void OnCommand(int nId);
    void PrepareToShow();

    const CDialogTemplate& m_template;
    CDialogControls m_controls;
    std::map<int, std::function<void()>> m_commands;
};
