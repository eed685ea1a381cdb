#include "Dialog.h"

#include "framework/core/ControlNotifications.h"
#include "framework/core/DataExchange.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/platform/ModalFocus.h"

#include <QApplication>

CDialog::CDialog(unsigned nTemplateId, QWidget* pParent)
    : QDialog(pParent), m_template(DialogTemplateOf(nTemplateId))
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if (m_template.nStyle & DialogStyle::Caption)
        flags |= Qt::WindowTitleHint;
    if (m_template.nStyle & DialogStyle::SysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(FromCp1252(m_template.pszCaption));

    m_controls = BuildDialogControls(this, m_template);
    setFixedSize(m_controls.ClientSize());

    ConnectControlNotifications(m_controls, m_template, this,
                                [this](unsigned nId, unsigned nCode)
                                { OnCmdMsg(nId, nCode, nullptr); });
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    InstallModalFocus();
    // A dialog without an owner belongs to the window the user is working in, so
    // that it blocks that window's chain only and its commands pass that way.
    const bool bRunTimeOwner = !parentWidget();
    if (bRunTimeOwner)
    {
        QWidget* pOwner = QApplication::activeModalWidget();
        if (!pOwner)
            pOwner = QApplication::activeWindow();
        if (pOwner && pOwner != this)
            setParent(pOwner, windowFlags());
    }
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    PrepareToShow();
    const int nResult = exec();
    if (bRunTimeOwner && parentWidget())
        setParent(nullptr, windowFlags());
    return nResult;
}

void CDialog::Create()
{
    PrepareToShow();
    show();
}

void CDialog::PrepareToShow()
{
    // The template position counts from the owner's client area.
    QPoint origin;
    if (QWidget* pOwner = parentWidget() ? parentWidget()->window() : nullptr)
        origin = pOwner->mapToGlobal(QPoint(0, 0));
    move(origin + QPoint(m_controls.Units().ToPixelsX(m_template.x),
                         m_controls.Units().ToPixelsY(m_template.y)));

    if (OnInitDialog())
        if (QWidget* pFirst = m_controls.FirstTabStop())
            pFirst->setFocus(Qt::TabFocusReason);
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    return ExchangeData(m_controls, this, bSaveAndValidate,
                        [this](CDataExchange& dx) { DoDataExchange(dx); });
}

bool CDialog::PeekData(QString& strRefusal)
{
    return ::PeekData(
        m_controls, [this](CDataExchange& dx) { DoDataExchange(dx); }, strRefusal);
}

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    QDialog::done(nResult);
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

bool CDialog::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CDialog> table[] = {
        cmd::Command(IDOK, &CDialog::OnOK),
        cmd::Command(IDCANCEL, &CDialog::OnCancel),
    };
    if (DispatchCmdMsg(*this, table, nId, nCode, pUpdate))
        return true;
    if (nCode != CN_COMMAND || !IsRoutedCommandId(nId))
        return false;
    if (Owner())
        return RouteCmdMsgFrom(Owner(), nId, nCode, pUpdate);
    CCmdTarget* pApp = AppCmdTarget();
    return pApp && pApp->OnCmdMsg(nId, nCode, pUpdate);
}
