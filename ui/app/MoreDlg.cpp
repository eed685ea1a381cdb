#include "MoreDlg.h"

#include "framework/core/DataExchange.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/dialogs/MessageBox.h"
#include "generator/model/ClassRules.h"
#include "resources/ResourceIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// The check box of each typedef, in the order of kTypedefFlags.
constexpr unsigned kTypedefBoxIds[] = {
    IDC_PARENT_TYPEDEF,  IDC_GLOBAL_CONST_PTR, IDC_GLOBAL_CONST_REF, IDC_GLOBAL_PTR, IDC_GLOBAL_REF,
    IDC_LOCAL_CONST_PTR, IDC_LOCAL_CONST_REF,  IDC_LOCAL_PTR,        IDC_LOCAL_REF,
};
static_assert(std::size(kTypedefBoxIds) == std::size(kTypedefFlags));

} // namespace

unsigned TypedefBoxId(std::size_t nFlag)
{
    return kTypedefBoxIds[nFlag];
}

CMoreDlg::CMoreDlg()
    : CDialog(IDD_MORE, nullptr), m_pMessageMap(GetDlgItem<QCheckBox>(IDC_MESSAGE_MAP)),
      m_pOK(GetDlgItem<QPushButton>(IDOK)), m_pSchema(GetDlgItem<QLineEdit>(IDC_SCHEMA)),
      m_pSchemaLabel(GetDlgItem<QLabel>(IDC_SCHEMA_LABEL)),
      m_pKindSerial(GetDlgItem<QRadioButton>(IDC_KIND_SERIAL)),
      m_pKindDynCreate(GetDlgItem<QRadioButton>(IDC_KIND_DYNCREATE)),
      m_pKindDynamic(GetDlgItem<QRadioButton>(IDC_KIND_DYNAMIC)),
      m_pKindNone(GetDlgItem<QRadioButton>(IDC_KIND_NONE)), m_pMfcGroup(GetDlgItem(IDC_MFC_GROUP)),
      m_pFather(GetDlgItem<QCheckBox>(IDC_PARENT_TYPEDEF))
{
    for (std::size_t i = 0; i < m_typedefBoxes.size(); ++i)
        m_typedefBoxes[i] = GetDlgItem<QCheckBox>(
            kTypedefBoxIds[i]); // "On" and "Off" say what they switch to a screen reader.
    GetDlgItem(IDC_ALL_ON)->setAccessibleName(ResString(IDS_NAME_ALL_ON));
    GetDlgItem(IDC_ALL_OFF)->setAccessibleName(ResString(IDS_NAME_ALL_OFF));
}

bool CMoreDlg::PeekOptions(CMoreOptions& options, QString& strRefusal)
{
    const CMoreOptions saved = m_options;
    const bool bRead = PeekData(strRefusal);
    options = m_options;
    m_options = saved;
    return bRead;
}

void CMoreDlg::showEvent(QShowEvent* pEvent)
{
    CDialog::showEvent(pEvent);
    emit Edited();
}

void CMoreDlg::hideEvent(QHideEvent* pEvent)
{
    CDialog::hideEvent(pEvent);
    emit Edited();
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
    const bool bDone =
        DispatchCmdMsg(*this, table, nId, nCode, pUpdate) || CDialog::OnCmdMsg(nId, nCode, pUpdate);
    // Every key and click in the dialog may change what Create Files would write.
    if (!pUpdate)
        emit Edited();
    return bDone;
}

void CMoreDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    for (std::size_t i = 0; i < std::size(kTypedefFlags); ++i)
        dx.Check(kTypedefBoxIds[i], m_options.*(kTypedefFlags[i].m_pFlag));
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
    const CClassRules rules = ClassRules(m_options.m_bHasBase, m_options.m_nMfcKind);
    // Only the controls change; the next OK stores them.
    if (!rules.m_bFatherAllowed)
        m_pFather->setChecked(false);
    if (!rules.m_bKindAllowed)
        m_pKindNone->setChecked(true);
    m_pFather->setEnabled(rules.m_bFatherAllowed);
    QWidget* const kindControls[] = {m_pKindNone, m_pKindDynamic, m_pKindDynCreate, m_pKindSerial,
                                     m_pMfcGroup};
    for (QWidget* pControl : kindControls)
        pControl->setEnabled(rules.m_bKindAllowed);

    ShowKind(rules.m_bKindAllowed ? m_options.m_nMfcKind : MfcKind::None);
    return true;
}

void CMoreDlg::ShowKind(MfcKind nKind)
{
    const CClassRules rules = ClassRules(m_options.m_bHasBase, nKind);
    m_pOK->setEnabled(!rules.m_bSchemaNeeded || !m_pSchema->text().isEmpty());
    m_pSchemaLabel->setVisible(rules.m_bSchemaNeeded);
    m_pSchema->setVisible(rules.m_bSchemaNeeded);
    m_pMessageMap->setVisible(rules.m_bMessageMapApplies);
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

MfcKind CMoreDlg::ShownKind() const
{
    const QRadioButton* const kinds[] = {m_pKindNone, m_pKindDynamic, m_pKindDynCreate,
                                         m_pKindSerial};
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        if (kinds[i]->isChecked())
            return static_cast<MfcKind>(i);
    return MfcKind::None;
}

void CMoreDlg::OnChangeSchema()
{
    // The box shows, and can be typed in, only while SERIAL is chosen; a fill from the
    // record while another kind is chosen leaves OK to that kind.
    const CClassRules rules = ClassRules(m_options.m_bHasBase, ShownKind());
    m_pOK->setEnabled(!rules.m_bSchemaNeeded || !m_pSchema->text().isEmpty());
}

void CMoreDlg::SetTypedefBoxes(bool bChecked)
{
    const bool bFatherAllowed = ClassRules(m_options.m_bHasBase, MfcKind::None).m_bFatherAllowed;
    for (QCheckBox* pBox : m_typedefBoxes)
        if (pBox != m_pFather || bFatherAllowed)
            pBox->setChecked(bChecked);
}

void CMoreDlg::OnAllOn()
{
    SetTypedefBoxes(true);
}

void CMoreDlg::OnAllOff()
{
    SetTypedefBoxes(false);
}

void CMoreDlg::OnOK()
{
    // A schema that is neither a number nor a name would give code that cannot
    // compile; the user mends it here rather than after Create Files.
    const QString strSchema = m_pSchema->text();
    if (ClassRules(m_options.m_bHasBase, ShownKind()).m_bSchemaNeeded &&
        !IsValidSchema(strSchema.toStdString()))
    {
        ShowMessage(this, ResString(IDS_BAD_SCHEMA).arg(strSchema));
        m_pSchema->setFocus();
        m_pSchema->selectAll();
        return;
    }
    CDialog::OnOK();
}
