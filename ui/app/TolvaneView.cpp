/*
 * Backs the form that edits a document's two header templates, starts class creation and prints
 * the texts. Typed text stays in the edit boxes until UpdateData(true) runs DoDataExchange, which
 * writes it into the document's m_fileInfo and points m_pFileInfo there. Commands arrive through
 * OnCmdMsg, which then has the main window refresh its run model. Printing lays its pages out in
 * OnBeginPrinting, paints them in OnPrint and drops them in OnEndPrinting.
 */
#include "TolvaneView.h"

#include "NewClassDlg.h"
#include "TolvaneDoc.h"
#include "TolvaneMainFrame.h"
#include "framework/core/DataExchange.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/widgets/TextPages.h"
#include "resources/ResourceIds.h"

#include <QPointer>
#include <QPrinter>

CTolvaneView::CTolvaneView() : CFormView(IDD_TOLVANE_FORM) {}

CTolvaneView::~CTolvaneView() = default;

CTolvaneDoc* CTolvaneView::GetDocument() const
{
    return static_cast<CTolvaneDoc*>(CFormView::GetDocument());
}

bool CTolvaneView::PeekRun(CRunInputs& inputs, QString& strRefusal)
{
    CTolvaneFileInfo& fileInfo = GetDocument()->m_fileInfo;
    // Reading the boxes goes through the document's own m_fileInfo, so its texts are copied first
    // and put back once the templates are taken, even when the read fails.
    const CTolvaneFileInfo saved = fileInfo;
    const bool bRead = PeekData(strRefusal);
    inputs.m_strHTemplate = fileInfo.m_strHFileHeader;
    inputs.m_strCppTemplate = fileInfo.m_strCppFileHeader;
    fileInfo = saved;
    inputs.m_spec = m_classSpec;
    inputs.m_more = m_moreOptions;
    inputs.m_bRunOverrides = true;
    inputs.m_bUntouchedNew = GetDocument()->IsUntouchedNew();
    return bRead;
}

bool CTolvaneView::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneView> table[] = {
        cmd::Command(IDC_NEW_CLASS, &CTolvaneView::OnNewClass),
        cmd::Command(IDC_DEFAULTS, &CTolvaneView::OnDefaults),
        cmd::Changed(IDC_H_HEADER, &CTolvaneView::OnChangeHeader),
        cmd::Changed(IDC_CPP_HEADER, &CTolvaneView::OnChangeHeader),
    };
    // The command may close this view (File Close) or the program.
    const QPointer<CTolvaneMainFrame> pFrame = dynamic_cast<CTolvaneMainFrame*>(window());
    // The base class gets the command only when the table did not handle it. Nothing after this
    // line may touch a member, since the view may be gone; pFrame turns null if the main window is
    // destroyed.
    const bool bDone = DispatchCmdMsg(*this, table, nId, nCode, pUpdate) ||
                       CFormView::OnCmdMsg(nId, nCode, pUpdate);
    // An edit, "&Defaults" or a save may have changed what Create Class would write.
    if (!pUpdate && pFrame)
        pFrame->FeedRunModel();
    return bDone;
}

void CTolvaneView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    FeedRunModel();
}

void CTolvaneView::FeedRunModel()
{
    if (auto* pFrame = dynamic_cast<CTolvaneMainFrame*>(window()))
        pFrame->FeedRunModel();
}

void CTolvaneView::DoDataExchange(CDataExchange& dx)
{
    CFormView::DoDataExchange(dx);
    // Null until the first exchange, so OnNewClass and MakePages call UpdateData before they use
    // it.
    m_pFileInfo = &GetDocument()->m_fileInfo;
    dx.Text(IDC_H_HEADER, m_pFileInfo->m_strHFileHeader);
    dx.Text(IDC_CPP_HEADER, m_pFileInfo->m_strCppFileHeader);
}

void CTolvaneView::OnNewClass()
{
    if (!UpdateData(true))
        return;
    CNewClassDlg dlg(*m_pFileInfo, m_classSpec, this);
    dlg.SetUntouchedNewDocument(GetDocument()->IsUntouchedNew());
    if (dlg.DoModal() == IDOK)
    {
        m_classSpec = dlg.GetClassSpec();
        m_moreOptions = dlg.GetMoreOptions();
    }
    // Needed after Cancel too: the edit boxes' texts are already in the document by then.
    FeedRunModel();
}

void CTolvaneView::OnDefaults()
{
    m_pFileInfo = &GetDocument()->m_fileInfo;
    m_pFileInfo->SetDefaults();
    UpdateData(false);
    GetDocument()->SetModifiedFlag();
    GetDocument()->OnEdited();
}

// Marks the document only; the typed text is not copied into it here.
void CTolvaneView::OnChangeHeader()
{
    GetDocument()->SetModifiedFlag();
    GetDocument()->OnEdited();
}

std::unique_ptr<CTextPages> CTolvaneView::MakePages(QPrinter& printer, QSize drawSize)
{
    // What the edit boxes show, as a save would take it.
    UpdateData(true);
    auto pPages = std::make_unique<CTextPages>(printer, drawSize);
    pPages->AddLine(GetDocument()->GetTitle());
    pPages->AddLine(QString());
    pPages->AddLine(ResString(IDS_PRINT_H_HEADER));
    pPages->AddText(FromCp1252(m_pFileInfo->m_strHFileHeader));
    pPages->AddLine(QString());
    pPages->AddLine(ResString(IDS_PRINT_CPP_HEADER));
    pPages->AddText(FromCp1252(m_pFileInfo->m_strCppFileHeader));
    return pPages;
}

int CTolvaneView::CountPages(QPrinter& printer, QSize drawSize)
{
    // Lays out a temporary set of pages, leaving m_pPages as it is.
    return MakePages(printer, drawSize)->PageCount();
}

void CTolvaneView::OnBeginPrinting(QPainter&, QPrinter& printer, CPrintInfo& info)
{
    m_pPages = MakePages(printer, info.m_rectDraw.size());
    info.m_nMaxPage = m_pPages->PageCount();
}

void CTolvaneView::OnPrint(QPainter& painter, CPrintInfo& info)
{
    // Without pages, before OnBeginPrinting or after OnEndPrinting, nothing is painted.
    if (m_pPages)
        m_pPages->PaintPage(painter, info.m_nCurPage,
                            ResString(IDS_PRINT_PAGE).arg(info.m_nCurPage));
}

void CTolvaneView::OnEndPrinting(QPainter&, CPrintInfo&)
{
    m_pPages.reset();
}
