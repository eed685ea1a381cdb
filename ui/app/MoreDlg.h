#pragma once

#include "framework/dialogs/Dialog.h"
#include "generator/model/ClassSpec.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The More dialog, "Create Class: More ": the typedefs of the class to be written,
// its framework run-time support (None, DYNAMIC, DYNCREATE or SERIAL), the serial
// schema and the message map. It edits m_options in place: OK stores what the
// controls show, Cancel leaves the values of the last OK.
//
// Built without a parent: while it runs, its owner is the active modal window, the
// Create Class dialog, over whose client area's top-left corner it is placed. Its
// "&Help" is not answered here and passes on to that owner.
// The control id of the check box of kTypedefFlags[nFlag].
unsigned TypedefBoxId(std::size_t nFlag);

class CMoreDlg : public CDialog
{
    Q_OBJECT

public:
    CMoreDlg();

    // m_bHasBase belongs to no control: the Create Class dialog sets it before each
    // run. Without a base class the parent typedef and the kind cannot be chosen.
    CMoreOptions m_options;

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

    // The options as the controls show them now, read without a word to the user;
    // m_options keeps its values. False with strRefusal set when a box holds what
    // cannot be taken.
    bool PeekOptions(CMoreOptions& options, QString& strRefusal);

signals:
    // A key or a click, or the dialog opened or ended: the options it shows may have
    // changed.
    void Edited();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnAllOff();
    void OnAllOn();
    void OnKindNone();
    void OnKindDynamic();
    void OnKindDynCreate();
    void OnKindSerial();
    void OnChangeSchema();

    // OK, the schema and its label, and "&Message Map" as kind nKind wants them.
    void ShowKind(MfcKind nKind);
    // The kind the radio buttons show.
    MfcKind ShownKind() const;
    // Checks or unchecks the typedef boxes; "&Father" only with a base class.
    void SetTypedefBoxes(bool bChecked);

    QCheckBox* m_pMessageMap;
    QPushButton* m_pOK;
    QLineEdit* m_pSchema;
    QLabel* m_pSchemaLabel;
    QRadioButton* m_pKindSerial;
    QRadioButton* m_pKindDynCreate;
    QRadioButton* m_pKindDynamic;
    QRadioButton* m_pKindNone;
    QWidget* m_pMfcGroup;

    QCheckBox* m_pFather;
    // In the order of kTypedefFlags, which "On" and "Off" go through.
    std::array<QCheckBox*, std::size(kTypedefFlags)> m_typedefBoxes;
};
