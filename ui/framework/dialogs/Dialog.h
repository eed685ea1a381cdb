#pragma once

#include "DialogBuilder.h"
#include "framework/core/CmdTarget.h"

#include <QDialog>
#include <QPointer>

class CDataExchange;

// A dialog window built from a dialog template: its controls, gray face, fixed
// size, data exchange, and the OK and Cancel endings. Enter presses the default
// button, Escape and the close box cancel.
//
// A click on a push button, check box or radio button is the command of its id
// and a change of an edit box's text the EN_CHANGE notification of its id; both
// go to the dialog's table (OnCmdMsg). IDOK runs OnOK and IDCANCEL OnCancel. A
// command from 0x8000 to 0xEFFF that the dialog does not answer goes on along its
// owner's whole route, and then to the application, so a button for one of the
// main window's commands (a Help button, say) reaches it while the dialog stays up.
class CDialog : public QDialog, public CCmdTarget
{
    Q_OBJECT

public:
    // pParent is the owner: a modal dialog blocks the owner's window only. A dialog
    // built without one takes its owner when it runs (DoModal).
    CDialog(unsigned nTemplateId, QWidget* pParent);
    ~CDialog() override;

    // Runs the dialog modally over its owner window and returns the code it ended
    // with, IDOK or IDCANCEL. A dialog without an owner of its own is owned, while it
    // runs, by the window that is active then: the topmost modal dialog, else the
    // active window; with none it runs modal over the whole application. Activating
    // a window it blocks brings it back to the front (ModalFocus.h).
    int DoModal();
    // Shows the dialog as DoModal will run it, over its owner window, once the top-level
    // window `window` (just shown) is first exposed: when the window manager has framed
    // and placed it, before it paints its first frame, so that the window system maps
    // the dialog while that window paints. At once when `window` is exposed already;
    // not before DoModal when it is not shown. DoModal then runs the dialog without
    // showing it again, and returns its result at once when it was ended meanwhile.
    // For a dialog with an owner.
    void ShowModalOnExposure(QWidget& window);
    // Shows the dialog modeless; it stays up until it ends.
    void Create();

    // Controls into fields (true) or fields into controls (false), through
    // DoDataExchange; false when a control holds what its field cannot take.
    bool UpdateData(bool bSaveAndValidate = true);
    // Controls into fields without a message box (PeekData); false with strRefusal
    // set when a control was refused.
    bool PeekData(QString& strRefusal);

    QWidget* GetDlgItem(int nId) const { return m_controls.Item(nId); }
    template <class T> T* GetDlgItem(int nId) const { return m_controls.Item<T>(nId); }
    const CDialogControls& Controls() const { return m_controls; }

    // The window that owns the dialog now: its parent, or the run-time owner while
    // DoModal runs; nullptr when it has none.
    QWidget* Owner() const { return parentWidget(); }

    // The dialog's table: IDOK and IDCANCEL. Derived dialogs answer their own ids
    // first and call this for the rest.
    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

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

private:
    void PrepareToShow();
    void ShowBeforeRun();

    const CDialogTemplate& m_template;
    CDialogControls m_controls;
    // ShowModalOnExposure's watch on the window, until that window's exposure.
    QPointer<QObject> m_pExposureWatch;
    // Shown by ShowModalOnExposure, its run (DoModal) yet to come.
    bool m_bShownBeforeRun = false;
};
