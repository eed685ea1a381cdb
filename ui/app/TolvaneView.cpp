#include "TolvaneView.h"

#include "NewClassDlg.h"
#include "TolvaneDoc.h"
#include "framework/DataExchange.h"
#include "framework/FrameworkIds.h"
#include "resources/ResourceIds.h"

CTolvaneView::CTolvaneView() : CFormView(IDD_TOLVANE_FORM) {}

CTolvaneView::~CTolvaneView() = default;

CTolvaneDoc* CTolvaneView::GetDocument() const
{
    return static_cast<CTolvaneDoc*>(CFormView::GetDocument());
}

bool CTolvaneView::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneView> table[] = {
        cmd::Command(IDC_NEW_CLASS, &CTolvaneView::OnNewClass),
        cmd::Command(IDC_DEFAULTS, &CTolvaneView::OnDefaults),
        cmd::Changed(IDC_H_HEADER, &CTolvaneView::OnChangeHeader),
        cmd::Changed(IDC_CPP_HEADER, &CTolvaneView::OnChangeHeader),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate) ||
           CFormView::OnCmdMsg(nId, nCode, pUpdate);
}

void CTolvaneView::DoDataExchange(CDataExchange& dx)
{
    CFormView::DoDataExchange(dx);
    m_pFileInfo = &GetDocument()->m_fileInfo;
    dx.Text(IDC_H_HEADER, m_pFileInfo->m_strHFileHeader);
    dx.Text(IDC_CPP_HEADER, m_pFileInfo->m_strCppFileHeader);
}

void CTolvaneView::OnNewClass()
{
    if (!UpdateData(true))
        return;
    CNewClassDlg dlg(*m_pFileInfo, m_classSpec, this);
    if (dlg.DoModal() == IDOK)
        m_classSpec = dlg.GetClassSpec();
}

void CTolvaneView::OnDefaults()
{
    m_pFileInfo = &GetDocument()->m_fileInfo;
    m_pFileInfo->SetDefaults();
    UpdateData(false);
    GetDocument()->SetModifiedFlag();
}

void CTolvaneView::OnChangeHeader()
{
    GetDocument()->SetModifiedFlag();
}
