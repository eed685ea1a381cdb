#include "NewClassDlg.h"

#include "DesktopHost.h"
#include "PreviewWnd.h"
#include "TolvaneMainFrame.h"
#include "document/StyleFile.h"
#include "document/StyleTexts.h"
#include "document/TolvaneFileInfo.h"
#include "framework/core/DataExchange.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/dialogs/FileDialogs.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/WaitBox.h"
#include "framework/frames/MDIFrameWnd.h"
#include "framework/platform/CenterWindow.h"
#include "generator/Generator.h"
#include "generator/model/ClassRules.h"
#include "resources/ResourceIds.h"
#include "support/CodePage1252.h"
#include "support/Path.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace
{

// The check box of each member section, in the order of kSectionFlags.
constexpr unsigned kSectionBoxIds[] = {
    IDC_DEFAULT_CONSTRUCTOR,
    IDC_COPY_CONSTRUCTOR,
    IDC_VIRTUAL_DESTRUCTOR,
    IDC_OPERATOR_ASSIGN,
    IDC_PUBLIC_FUNCTIONS,
    IDC_VIRTUAL_PUBLIC_FUNCTIONS,
    IDC_IMPLEMENTATION_FUNCTIONS,
    IDC_VIRTUAL_IMPLEMENTATION_FUNCTIONS,
    IDC_PUBLIC_DATA,
    IDC_PROTECTED_DATA,
    IDC_PRIVATE_DATA,
};
static_assert(std::size(kSectionBoxIds) == std::size(kSectionFlags));

// Qt's own file dialog for choosing the file to write: save mode, the three source
// filters with the first selected, ".h" added to a name typed without extension, no
// question for an existing file. It keeps the choice to what can be written: the
// folder must exist and take files, and an existing file must not be read-only. A
// refusal is told inside the file dialog, which stays open.
class CChooseClassFileDialog : public CFileDialog
{
public:
    CChooseClassFileDialog(QWidget* pOwner, const QString& strInitialName) : CFileDialog(pOwner)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setDefaultSuffix(QStringLiteral("h"));
        const QString strAllFiles = ResString(IDS_FILTER_ALL_FILES);
        setNameFilters(
            {ResString(IDS_FILTER_CPP_SOURCES), ResString(IDS_FILTER_CPP_HEADERS), strAllFiles});
        // Choosing a filter in save mode changes the typed name's extension, so the
        // initial name comes after the first filter.
        selectNameFilter(ResString(IDS_FILTER_CPP_SOURCES));
        selectFile(strInitialName);
        // "*.*" means every file, as the filter's name says.
        ListEveryFileForStarDotStar(*this);
        // Modal over its owner's windows only, so the Little Help window stays usable.
        setWindowModality(Qt::WindowModal);
    }

protected:
    void accept() override
    {
        const QString strChosen = ChosenFile();
        const QFileInfo file(strChosen);
        // A folder's name opens the folder; Qt does that.
        if (strChosen.isEmpty() || file.isDir())
        {
            CFileDialog::accept();
            return;
        }
        const QFileInfo folder(file.absolutePath());
        unsigned nRefusal = 0;
        QString strNamed = file.absoluteFilePath();
        if (!folder.isDir())
        {
            nRefusal = IDS_CHOOSE_NO_FOLDER;
            strNamed = folder.absoluteFilePath();
        }
        else if (file.exists() && !file.isWritable())
            nRefusal = IDS_CHOOSE_READ_ONLY;
        else if (!folder.isWritable())
        {
            nRefusal = IDS_CHOOSE_FOLDER_READ_ONLY;
            strNamed = folder.absoluteFilePath();
        }
        if (nRefusal)
        {
            ShowMessage(this, ResString(nRefusal).arg(strNamed));
            return;
        }
        CFileDialog::accept();
    }
};

} // namespace

unsigned SectionBoxId(std::size_t nFlag)
{
    return kSectionBoxIds[nFlag];
}

CNewClassDlg::CNewClassDlg(const CTolvaneFileInfo& fileInfo, const CClassSpec& classSpec,
                           QWidget* pParent)
    : CDialog(IDD_NEWCLASS, pParent), m_classSpec(classSpec),
      m_pFileNameBox(GetDlgItem<QLineEdit>(IDC_FILE_NAME)),
      m_pClassNameBox(GetDlgItem<QLineEdit>(IDC_CLASS_NAME)),
      m_pCreateButton(GetDlgItem<QPushButton>(IDOK)),
      m_pDefaultConstructorBox(GetDlgItem<QCheckBox>(IDC_DEFAULT_CONSTRUCTOR)),
      m_pFileInfo(&fileInfo)
{
    if (auto* pFrame = dynamic_cast<CTolvaneMainFrame*>(pParent ? pParent->window() : nullptr))
        m_pModel = &pFrame->RunModel();
    else
    {
        m_pOwnModel = std::make_unique<CRunModel>();
        m_pModel = m_pOwnModel.get();
    }
    // The More dialog's keys and clicks change the run as this dialog's do.
    connect(&m_moreDlg, &CMoreDlg::Edited, this, &CNewClassDlg::WriteRun);
    for (std::size_t i = 0; i < m_sectionBoxes.size(); ++i)
        m_sectionBoxes[i] = GetDlgItem<QCheckBox>(
            kSectionBoxIds[i]); // "On" and "Off" say what they switch to a screen reader.
    GetDlgItem(IDC_ALL_ON)->setAccessibleName(ResString(IDS_NAME_ALL_ON));
    GetDlgItem(IDC_ALL_OFF)->setAccessibleName(ResString(IDS_NAME_ALL_OFF));
    // F6 goes to the Preview's list of overrides (opening the Preview), whose F6
    // comes back; no access key of the dialog is taken for it.
    auto* pToOverrides = new QShortcut(QKeySequence(Qt::Key_F6), this);
    pToOverrides->setContext(Qt::WindowShortcut);
    connect(pToOverrides, &QShortcut::activated, this, &CNewClassDlg::OnGoToOverrides);
}

void CNewClassDlg::OnGoToOverrides()
{
    auto* pFrame =
        dynamic_cast<CTolvaneMainFrame*>(parentWidget() ? parentWidget()->window() : nullptr);
    if (!pFrame)
        return;
    if (!pFrame->PreviewWnd())
        pFrame->OnViewPreview();
    if (CPreviewWnd* pPreview = pFrame->PreviewWnd())
        pPreview->FocusOverrides();
}

CNewClassDlg::~CNewClassDlg()
{
    m_moreDlg.disconnect(this);
    if (m_pModel->Editor() == this)
        m_pModel->SetEditor(nullptr);
}

void CNewClassDlg::showEvent(QShowEvent* pEvent)
{
    CDialog::showEvent(pEvent);
    m_pModel->SetEditor(this);
    WriteRun();
}

void CNewClassDlg::hideEvent(QHideEvent* pEvent)
{
    CDialog::hideEvent(pEvent);
    if (m_pModel->Editor() != this)
        return;
    m_pModel->SetEditor(nullptr);
    // Back to the run of the document window.
    if (auto* pFrame =
            dynamic_cast<CTolvaneMainFrame*>(parentWidget() ? parentWidget()->window() : nullptr))
        pFrame->FeedRunModel();
}

void CNewClassDlg::WriteRun()
{
    if (m_pModel->Editor() != this)
        return;
    CRunInputs inputs;
    QString strRefusal;
    if (PeekRun(inputs, strRefusal))
        m_pModel->SetRun(inputs);
    else
        m_pModel->SetNoRun(strRefusal);
}

bool CNewClassDlg::PeekRun(CRunInputs& inputs, QString& strRefusal)
{
    const CClassSpec saved = m_classSpec;
    const bool bRead = PeekData(strRefusal);
    inputs.m_spec = m_classSpec;
    m_classSpec = saved;
    if (!bRead)
        return false;
    inputs.m_more = m_moreDlg.m_options;
    if (m_moreDlg.isVisible())
    {
        if (!m_moreDlg.PeekOptions(inputs.m_more, strRefusal))
            return false;
        if (inputs.m_more.m_nMfcKind != MfcKind::None)
            inputs.m_spec.m_bDefaultConstructor = true;
    }
    inputs.m_strHTemplate = m_pFileInfo->m_strHFileHeader;
    inputs.m_strCppTemplate = m_pFileInfo->m_strCppFileHeader;
    inputs.m_bUntouchedNew = m_bUntouchedNew;
    return true;
}

bool CNewClassDlg::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CNewClassDlg> table[] = {
        cmd::Command(IDC_BROWSE, &CNewClassDlg::OnBrowse),
        cmd::Changed(IDC_CLASS_NAME, &CNewClassDlg::OnChangeNames),
        cmd::Changed(IDC_FILE_NAME, &CNewClassDlg::OnChangeNames),
        cmd::Command(IDC_MORE, &CNewClassDlg::OnMore),
        cmd::Command(IDC_ALL_OFF, &CNewClassDlg::OnAllOff),
        cmd::Command(IDC_ALL_ON, &CNewClassDlg::OnAllOn),
    };
    const bool bDone =
        DispatchCmdMsg(*this, table, nId, nCode, pUpdate) || CDialog::OnCmdMsg(nId, nCode, pUpdate);
    // Every key and click in the dialog may change what Create Files would write.
    if (!pUpdate)
        WriteRun();
    return bDone;
}

void CNewClassDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    dx.Text(IDC_CLASS_NAME, m_classSpec.m_strClassName);
    dx.Text(IDC_BASE_CLASS_NAME, m_classSpec.m_strBaseClassName);
    dx.Path(IDC_FILE_NAME, m_classSpec.m_strFileName);
    for (std::size_t i = 0; i < std::size(kSectionFlags); ++i)
        dx.Check(kSectionBoxIds[i], m_classSpec.*(kSectionFlags[i].m_pFlag));
}

bool CNewClassDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWithinScreen(this, Owner() ? Owner()->window() : nullptr);
    UpdateCreateButton();
    return true;
}

void CNewClassDlg::UpdateCreateButton()
{
    m_pCreateButton->setEnabled(!m_pClassNameBox->text().isEmpty() &&
                                !m_pFileNameBox->text().isEmpty());
}

void CNewClassDlg::OnChangeNames()
{
    UpdateCreateButton();
}

void CNewClassDlg::OnBrowse()
{
    if (!UpdateData(true))
        return;
    CChooseClassFileDialog dlg(this, QString::fromStdString(m_classSpec.m_strFileName));
    if (dlg.exec() != QDialog::Accepted || dlg.ChosenFile().isEmpty())
        return;
    // The generator appends ".h" and ".cpp" to the stem.
    m_classSpec.m_strFileName = std::string(StemOf(dlg.ChosenFile().toStdString()));
    UpdateData(false);
}

void CNewClassDlg::OnMore()
{
    if (!UpdateData(true))
        return;
    // Set before every run and kept even when the run is cancelled.
    m_moreDlg.m_options.m_bHasBase = !m_classSpec.m_strBaseClassName.empty();
    if (m_moreDlg.DoModal() != IDOK)
        return;
    // The box is disabled while the kind forces the default constructor on.
    const bool bForced = ClassRules(m_moreDlg.m_options.m_bHasBase, m_moreDlg.m_options.m_nMfcKind)
                             .m_bDefaultCtorForced;
    ApplyForcedOptions(m_moreDlg.m_options, m_classSpec);
    m_pDefaultConstructorBox->setEnabled(!bForced);
    UpdateData(false);
}

void CNewClassDlg::SetSectionBoxes(bool bChecked)
{
    for (QCheckBox* pBox : m_sectionBoxes)
        if (pBox->isEnabled())
            pBox->setChecked(bChecked);
}

void CNewClassDlg::OnAllOn()
{
    SetSectionBoxes(true);
}

void CNewClassDlg::OnAllOff()
{
    SetSectionBoxes(false);
}

void CNewClassDlg::ReportWritten(const CStyleInEffect& style, const std::string& strStem,
                                 const std::vector<std::string>& notes,
                                 const std::string& strCMakeLists)
{
    const QString strHeader = QString::fromStdString(
        std::string(FileNameOf(strStem + style.m_style.m_strHeaderExtension)));
    const QString strSource = QString::fromStdString(
        std::string(FileNameOf(strStem + style.m_style.m_strSourceExtension)));
    QString strText = style.m_strFile.empty()
                          ? ResString(IDS_WROTE_CLASS_FILES).arg(strHeader, strSource)
                          : ResString(IDS_WROTE_CLASS_FILES_STYLE)
                                .arg(strHeader, strSource, QString::fromStdString(style.m_strFile));
    if (!strCMakeLists.empty())
        strText +=
            QStringLiteral("; ") + ResString(IDS_WROTE_CMAKE_LISTS)
                                       .arg(QString::fromStdString(strCMakeLists),
                                            QString::fromStdString(style.m_style.m_strCMakeTarget));
    // Style files of other users that the lookup passed over.
    for (const std::string& strSkipped : style.m_skippedFiles)
        strText += QStringLiteral("; ") + QString::fromStdString(strSkipped);
    for (const std::string& strNote : notes)
        strText += QStringLiteral("; ") + QString::fromStdString(strNote);
    QWidget* pOwner = parentWidget() ? parentWidget()->window() : nullptr;
    if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(pOwner))
        pFrame->SetMessageText(strText);
}

QString StyleFaultMessage(const CStyleFault& fault)
{
    const QString strFile = QString::fromStdString(fault.m_strFile);
    const QString strFault = QString::fromStdString(fault.m_strFault);
    return fault.m_nLine == 0 ? ResString(IDS_STYLE_FILE_FAULT).arg(strFile, strFault)
                              : ResString(IDS_STYLE_FILE_FAULT_LINE)
                                    .arg(strFile, QString::number(fault.m_nLine), strFault);
}

bool CNewClassDlg::WaitForOverrides()
{
    if (m_pModel->AreOverridesSettled())
        return true;
    CWaitBox box(this,
                 ResString(IDS_WAITING_FOR_OVERRIDES)
                     .arg(QString::fromStdString(Cp1252ToUtf8(m_classSpec.m_strBaseClassName))));
    box.Begin();
    // A moment short enough that the files are written soon after the list is there.
    constexpr int kMoment = 30;
    while (!m_pModel->AreOverridesSettled())
        if (!box.WaitAMoment(kMoment))
            return false;
    return true;
}

void CNewClassDlg::OnOK()
{
    // The button is disabled while a name is missing; whatever else asks for IDOK
    // then writes nothing either.
    if (!m_pCreateButton->isEnabled())
        return;
    if (!UpdateData(true))
        return;
    // The model holds what the boxes hold now; the files are written from it.
    WriteRun();
    // The style of the folder the header goes to, as halvern-gen finds it there.
    CStyleInEffect style;
    CStyleFault fault;
    if (!m_pModel->LookUpRunStyle(style, fault))
    {
        ShowMessage(this, StyleFaultMessage(fault) + u'\n' + ResString(IDS_NOTHING_WRITTEN));
        return;
    }
    // The document's texts, or the style's for a new document nobody has typed into.
    CStyleTexts texts;
    if (!m_pModel->ChooseTexts(style, texts, fault))
    {
        ShowMessage(this, StyleFaultMessage(fault));
        return;
    }
    style.m_style.m_bTextsEncoded = texts.m_bEncoded;
    // The base's virtual functions and what it tells of its special members, read as
    // the Preview reads them whether a Preview is open or not: the files wait for them
    // unless the user cancels. A run that will be refused waits for nothing.
    if (const std::string strHeader = m_pModel->HeaderPath(style.m_style); !strHeader.empty())
    {
        m_pModel->FollowBase(strHeader, style.m_style);
        if (!WaitForOverrides())
            return;
    }
    CDesktopHost host(this);
    // The overrides chosen for the base go with the run, as halvern-gen's --override.
    CRunInputs run = m_pModel->Inputs();
    run.m_more.m_overrides = m_pModel->ChosenOverrides();
    run.m_more.m_baseFacts = m_pModel->BaseFacts();
    m_moreDlg.m_options.m_overrides = run.m_more.m_overrides;
    m_moreDlg.m_options.m_baseFacts = run.m_more.m_baseFacts;
    const GenerationResult nResult = GenerateClassFiles(
        run.m_spec, run.m_more, texts.m_strHeader, texts.m_strImplementation, host, style.m_style);
    // The files on disk may have changed.
    m_pModel->Recheck();
    if (nResult != GenerationResult::Written)
        return;
    // The run left its file name as the paths have it; the record keeps it as the box
    // shows it, so that the next dialog starts with what the user typed.
    ReportWritten(style, run.m_spec.m_strFileName, host.Notices(), host.AlsoWritten());
    EndDialog(IDOK);
}
