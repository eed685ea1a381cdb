/*
 * Builds a dialog from its template and runs it modally, modelessly, or shown ahead of its modal
 * run once a window is exposed. Each way of showing passes through PrepareToShow, which places the
 * dialog, lets OnInitDialog fill the controls and sets the focus. Buttons and Qt's own accept and
 * reject meet in OnOK and OnCancel, which close through EndDialog. Commands the dialog does not
 * handle itself go on to its owner or the application.
 */
#include "Dialog.h"

#include "framework/core/ControlNotifications.h"
#include "framework/core/DataExchange.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/platform/ModalFocus.h"

#include <QApplication>
#include <QWindow>

#include <functional>
#include <utility>

namespace
{

// Calls a function once, at the first exposure of a window (the window system's
// native one), before the window itself handles it, that is before its first paint.
class CExposureWatch : public QObject
{
public:
    CExposureWatch(QWindow* pWindow, std::function<void()> fnExposed, QObject* pParent)
        : QObject(pParent), m_fnExposed(std::move(fnExposed))
    {
        pWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // Qt also sends an expose event when a window stops being exposed, hence the second test.
        if (pEvent->type() == QEvent::Expose && static_cast<QWindow*>(pWatched)->isExposed() &&
            m_fnExposed)
        {
            pWatched->removeEventFilter(this);
            // Emptied before the call, so that a further exposure during it cannot run the
            // function again.
            const std::function<void()> fnExposed = std::exchange(m_fnExposed, nullptr);
            deleteLater();
            fnExposed();
        }
        // The base filters nothing out, so the window still handles its exposure itself.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    std::function<void()> m_fnExposed;
};

} // namespace

CDialog::CDialog(unsigned nTemplateId, QWidget* pParent)
    : QDialog(pParent), m_template(DialogTemplateOf(nTemplateId))
{
    // CustomizeWindowHint switches off Qt's default decorations; the title bar and close button
    // come only from the template's style bits.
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
    // Shown already (ShowModalOnExposure): prepared then, perhaps ended since. A watch
    // whose window was not exposed in time gives way to the usual showing.
    delete m_pExposureWatch;
    // A dialog the user has already ended is no longer visible, and its stored result is returned
    // without running it again. Clearing the flag sends the next DoModal down the usual path.
    if (std::exchange(m_bShownBeforeRun, false))
        return isVisible() ? exec() : result();
    InstallModalFocus();
    // A dialog without an owner belongs to the window the user is working in, so
    // that it blocks that window's chain only and its commands pass that way.
    const bool bRunTimeOwner = !parentWidget();
    if (bRunTimeOwner)
    {
        QWidget* pOwner = QApplication::activeModalWidget();
        if (!pOwner)
            pOwner = QApplication::activeWindow();
        // The flags are passed along because setParent would otherwise reset them and make the
        // dialog a child widget inside its owner.
        if (pOwner && pOwner != this)
            setParent(pOwner, windowFlags());
    }
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // Must follow the choice of owner, from which the position is counted.
    PrepareToShow();
    const int nResult = exec();
    // The borrowed owner is given up, so that it does not delete the dialog with its children and
    // the next run looks for an owner afresh.
    if (bRunTimeOwner && parentWidget())
        setParent(nullptr, windowFlags());
    return nResult;
}

void CDialog::ShowModalOnExposure(QWidget& window)
{
    // In these cases nothing is shown yet, and DoModal later shows the dialog in the usual way.
    if (!parentWidget() || isVisible() || !window.isVisible())
        return;
    InstallModalFocus();
    setWindowModality(Qt::WindowModal);
    delete m_pExposureWatch;
    QWindow* pHandle = window.windowHandle();
    // Without a native window, or with one exposed already, there is no first exposure to wait
    // for.
    if (!pHandle || pHandle->isExposed())
        ShowBeforeRun();
    else
        m_pExposureWatch = new CExposureWatch(
            pHandle, [this] { ShowBeforeRun(); }, this);
}

void CDialog::ShowBeforeRun()
{
    PrepareToShow();
    // Tells DoModal that the dialog is prepared, so that OnInitDialog does not run a second time
    // and overwrite what the user has entered.
    m_bShownBeforeRun = true;
    show();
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
    // Without an owner the origin stays at (0, 0), and the position counts from the screen's.
    if (QWidget* pOwner = parentWidget() ? parentWidget()->window() : nullptr)
        origin = pOwner->mapToGlobal(QPoint(0, 0));
    move(origin + QPoint(m_controls.Units().ToPixelsX(m_template.x),
                         m_controls.Units().ToPixelsY(m_template.y)));

    // A false answer leaves the focus where OnInitDialog put it.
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
    // A refused control keeps the dialog open with its contents.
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
    // Not accept or reject: those are overridden to call OnOK and OnCancel, which come back here.
    QDialog::done(nResult);
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    // Qt calls reject for the Escape key and the window's close button, so both act like Cancel.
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
    // Control notifications and ids outside the routed range stop here; only real commands travel
    // further.
    if (nCode != CN_COMMAND || !IsRoutedCommandId(nId))
        return false;
    if (Owner())
        return RouteCmdMsgFrom(Owner(), nId, nCode, pUpdate);
    CCmdTarget* pApp = AppCmdTarget();
    return pApp && pApp->OnCmdMsg(nId, nCode, pUpdate);
}
