#include "FormView.h"

#include "ControlNotifications.h"
#include "DataExchange.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/dialogs/FormAccessKeys.h"

CFormView::CFormView(unsigned nTemplateId)
    : m_template(DialogTemplateOf(nTemplateId)), m_pForm(new QWidget)
{
    // The form's face is the dialogs'; the area around a form smaller than the
    // window shows it too.
    setPalette(DialogFacePalette());
    setBackgroundRole(QPalette::Window);
    m_pForm->setPalette(DialogFacePalette());
    m_pForm->setAutoFillBackground(true);
    m_controls = BuildDialogControls(m_pForm, m_template);
    m_pForm->setFixedSize(m_controls.ClientSize());
    // The form's own keys come before the menu bar's.
    GiveFormAccessKeysPrecedence(m_controls);
    setWidget(m_pForm);
    ConnectControlNotifications(m_controls, m_template, this,
                                [this](unsigned nId, unsigned nCode)
                                {
                                    if (nCode == EN_CHANGE && m_bFilling)
                                        return;
                                    OnCmdMsg(nId, nCode, nullptr);
                                });
    // The focus goes to the form's first control; the view itself is no stop of its
    // own, and a screen reader finds nothing focusable without a name. (Set before
    // the proxy: Qt hands a policy set later on to the proxy, the first edit box.)
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_controls.FirstTabStop());
}

CFormView::~CFormView() = default;

bool CFormView::UpdateData(bool bSaveAndValidate)
{
    return Exchange(bSaveAndValidate, false);
}

bool CFormView::OnCommitEdits(bool bQuiet)
{
    return Exchange(true, bQuiet);
}

bool CFormView::Exchange(bool bSaveAndValidate, bool bQuiet)
{
    const bool bWasFilling = m_bFilling;
    m_bFilling = !bSaveAndValidate;
    const bool bOk = ExchangeData(
        m_controls, this, bSaveAndValidate, [this](CDataExchange& dx) { DoDataExchange(dx); },
        bQuiet);
    m_bFilling = bWasFilling;
    return bOk;
}

bool CFormView::PeekData(QString& strRefusal)
{
    return ::PeekData(
        m_controls, [this](CDataExchange& dx) { DoDataExchange(dx); }, strRefusal);
}

void CFormView::OnInitialUpdate()
{
    UpdateData(false);
}

void CFormView::DoDataExchange(CDataExchange&) {}
