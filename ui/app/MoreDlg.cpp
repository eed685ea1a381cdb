#include "MoreDlg.h"

#include "framework/DataExchange.h"
#include "framework/FrameworkIds.h"
#include "resources/ResourceIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CMoreDlg::CMoreDlg()
    : CDialog(IDD_MORE, nullptr), m_pMessageMap(GetDlgItem<QCheckBox>(IDC_MESSAGE_MAP)),
      m_pOK(GetDlgItem<QPushButton>(IDOK)), m_pSchema(GetDlgItem<QLineEdit>(IDC_SCHEMA)),
      m_pSchemaLabel(GetDlgItem<QLabel>(IDC_SCHEMA_LABEL)),
      m_pKindSerial(GetDlgItem<QRadioButton>(IDC_KIND_SERIAL)),
      m_pKindDynCreate(GetDlgItem<QRadioButton>(IDC_KIND_DYNCREATE)),
      m_pKindDynamic(GetDlgItem<QRadioButton>(IDC_KIND_DYNAMIC)),
      m_pKindNone(GetDlgItem<QRadioButton>(IDC_KIND_NONE)), m_pMfcGroup(GetDlgItem(IDC_MFC_GROUP)),
      m_typedefBoxes{
          GetDlgItem<QCheckBox>(IDC_PARENT_TYPEDEF),   GetDlgItem<QCheckBox>(IDC_GLOBAL_CONST_PTR),
          GetDlgItem<QCheckBox>(IDC_GLOBAL_CONST_REF), GetDlgItem<QCheckBox>(IDC_GLOBAL_PTR),
          GetDlgItem<QCheckBox>(IDC_GLOBAL_REF),       GetDlgItem<QCheckBox>(IDC_LOCAL_CONST_PTR),
          GetDlgItem<QCheckBox>(IDC_LOCAL_CONST_REF),  GetDlgItem<QCheckBox>(IDC_LOCAL_PTR),
          GetDlgItem<QCheckBox>(IDC_LOCAL_REF),
      }
{
}

bool CMoreDlg::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CMoreDlg> table[] = {
        cmd::Command(IDC_ALL_OFF, &CMoreDlg::OnAllOff),
        cmd::Command(IDC_ALL_ON, &CMoreDlg::OnAllOn),
        cmd::Command(IDC_KIND_NONE, &CMoreDlg::OnKindNone),
        cmd::Command(IDC_KIND_DYNAMIC, &CMoreDlg::OnKindDynamic),
        cmd::Command(IDC_KIND_DYNCREATE, &CMoreDlg::OnKindDynCreate),
        cmd::Command(IDC_KIND_SERIAL, &CMoreDlg::OnKindSerial),
        cmd::Changed(IDC_SCHEMA, &CMoreDlg::OnChangeSchema),
    };
    if (DispatchCmdMsg(*this, table, nId, nCode, pUpdate))
        return true;
    return CDialog::OnCmdMsg(nId, nCode, pUpdate);
}

void CMoreDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    dx.Check(IDC_PARENT_TYPEDEF, m_options.m_bParentTypedef);
    dx.Check(IDC_LOCAL_CONST_REF, m_options.m_bLocalConstRef);
    dx.Check(IDC_LOCAL_CONST_PTR, m_options.m_bLocalConstPtr);
    dx.Check(IDC_LOCAL_REF, m_options.m_bLocalRef);
    dx.Check(IDC_LOCAL_PTR, m_options.m_bLocalPtr);
    dx.Check(IDC_GLOBAL_CONST_REF, m_options.m_bGlobalConstRef);
    dx.Check(IDC_GLOBAL_CONST_PTR, m_options.m_bGlobalConstPtr);
    dx.Check(IDC_GLOBAL_REF, m_options.m_bGlobalRef);
    dx.Check(IDC_GLOBAL_PTR, m_options.m_bGlobalPtr);
    // The four buttons are one group in the order None, DYNAMIC, DYNCREATE, SERIAL,
    // which is the order of MfcKind.
    dx.Radio(IDC_KIND_NONE, m_options.m_nMfcKind);
    dx.Text(IDC_SCHEMA, m_options.m_strSchema);
    dx.Check(IDC_MESSAGE_MAP, m_options.m_bMessageMap);
}

bool CMoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The controls outlive a run, so what one run greyed is made whole again here.
    const bool bHasBase = m_options.m_bHasBase;
    if (!bHasBase)
    {
        // Without a base class there is no parent to name and nothing to derive the
        // run-time support from. Only the controls change; the next OK stores them.
        m_typedefBoxes[0]->setChecked(false);
        m_pKindNone->setChecked(true);
    }
    m_typedefBoxes[0]->setEnabled(bHasBase);
    QWidget* const kindControls[] = {m_pKindNone, m_pKindDynamic, m_pKindDynCreate, m_pKindSerial,
                                     m_pMfcGroup};
    for (QWidget* pControl : kindControls)
        pControl->setEnabled(bHasBase);

    ShowKind(bHasBase ? m_options.m_nMfcKind : MfcKind::None);
    return true;
}

void CMoreDlg::ShowKind(MfcKind nKind)
{
    const bool bSerial = nKind == MfcKind::Serial;
    m_pOK->setEnabled(!bSerial || !m_pSchema->text().isEmpty());
    m_pSchemaLabel->setVisible(bSerial);
    m_pSchema->setVisible(bSerial);
    m_pMessageMap->setVisible(nKind != MfcKind::None);
}

void CMoreDlg::OnKindNone()
{
    ShowKind(MfcKind::None);
}

void CMoreDlg::OnKindDynamic()
{
    ShowKind(MfcKind::Dynamic);
}

void CMoreDlg::OnKindDynCreate()
{
    ShowKind(MfcKind::DynCreate);
}

void CMoreDlg::OnKindSerial()
{
    ShowKind(MfcKind::Serial);
}

void CMoreDlg::OnChangeSchema()
{
    // The box shows, and can be typed in, only while SERIAL is chosen; a fill from the
    // record while another kind is chosen leaves OK to that kind.
    m_pOK->setEnabled(!m_pKindSerial->isChecked() || !m_pSchema->text().isEmpty());
}

void CMoreDlg::SetTypedefBoxes(bool bChecked)
{
    const std::size_t nFirst = m_options.m_bHasBase ? 0 : 1;
    for (std::size_t i = nFirst; i < m_typedefBoxes.size(); ++i)
        m_typedefBoxes[i]->setChecked(bChecked);
}

void CMoreDlg::OnAllOn()
{
    SetTypedefBoxes(true);
}

void CMoreDlg::OnAllOff()
{
    SetTypedefBoxes(false);
}
