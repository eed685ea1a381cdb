#pragma once

#include "View.h"
#include "framework/dialogs/DialogBuilder.h"

class CDataExchange;

// A view whose content is a dialog template: its controls on the dialog face, at
// their template positions, scrolling when the window is smaller than the form.
// Button clicks and edit changes go to the view's table like commands; filling the
// controls from the data (UpdateData(false)) sends no change notifications, so that
// showing a document never counts as editing it. While the focus is in the form,
// the access keys its controls mark win over the menu bar's (FormAccessKeys.h).
class CFormView : public CView
{
    Q_OBJECT

public:
    explicit CFormView(unsigned nTemplateId);
    ~CFormView() override;

    // Controls into fields (true) or fields into controls (false), through
    // DoDataExchange; false when a control holds what its field cannot take.
    bool UpdateData(bool bSaveAndValidate = true);
    // Controls into fields without a message box (PeekData); false with strRefusal
    // set when a control was refused.
    bool PeekData(QString& strRefusal);

    QWidget* GetDlgItem(int nId) const { return m_controls.Item(nId); }
    template <class T> T* GetDlgItem(int nId) const { return m_controls.Item<T>(nId); }

    // The base fills the controls from the fields.
    void OnInitialUpdate() override;
    // The controls into the fields, as UpdateData(true) does.
    bool OnCommitEdits(bool bQuiet) override;

protected:
    virtual void DoDataExchange(CDataExchange& dx);

private:
    bool Exchange(bool bSaveAndValidate, bool bQuiet);

    const CDialogTemplate& m_template;
    QWidget* m_pForm;
    CDialogControls m_controls;
    bool m_bFilling = false;
};
