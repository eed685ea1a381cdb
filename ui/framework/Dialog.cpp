/*
 * Turns a dialog template into a fixed-size QDialog and leads its button clicks and endings
 * through overridable handlers. The constructor builds the controls and connects the push buttons
 * to OnCommand. DoModal and Create share PrepareToShow, which places the window and runs
 * OnInitDialog before it is shown. Qt's accept and reject meet the IDOK and IDCANCEL buttons in
 * OnOK and OnCancel, which finish in EndDialog.
 */
#include "Dialog.h"

#include "DataExchange.h"
#include "ResourceIds.h"
#include "ResourceText.h"

#include <QPushButton>

#include <stdexcept>

namespace
{

const CDialogTemplate& TemplateOf(unsigned nId)
{
    // m_template is a reference, so an unknown id has to stop the construction here.
    const CDialogTemplate* pTemplate = FindDialogTemplate(nId);
    if (!pTemplate)
        throw std::logic_error("no dialog template " + std::to_string(nId));
    return *pTemplate;
}

// Commands a dialog passes on to its owner when it has no handler of its own.
constexpr unsigned kFirstRoutedCommand = 0x8000;
constexpr unsigned kLastRoutedCommand = 0xEFFF;

} // namespace

CDialog::CDialog(unsigned nTemplateId, QWidget* pParent)
    : QDialog(pParent), m_template(TemplateOf(nTemplateId))
{
    // CustomizeWindowHint turns off Qt's default title bar hints, so the caption and close box
    // appear only when the template's style asks for them.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if (m_template.nStyle & DialogStyle::Caption)
        flags |= Qt::WindowTitleHint;
    if (m_template.nStyle & DialogStyle::SysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(FromCp1252(m_template.pszCaption));

    m_controls = BuildDialogControls(this, m_template);
    setFixedSize(m_controls.ClientSize());

    const auto& items = m_template.items;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].nKind != ItemKind::PushButton || items[i].nId == IDC_STATIC)
            continue;
        const int nId = items[i].nId;
        // The cast and the shared index hold because BuildDialogControls makes one widget per
        // template item, in the same order.
        auto* pButton = static_cast<QPushButton*>(m_controls.Items()[i]);
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
    }
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // Set before exec(), which would otherwise make the dialog block the whole application.
    if (parentWidget())
        setWindowModality(Qt::WindowModal);
    PrepareToShow();
    return exec();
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

    // When OnInitDialog returns false, the focus stays where it left it.
    if (OnInitDialog())
        if (QWidget* pFirst = m_controls.FirstTabStop())
            pFirst->setFocus(Qt::TabFocusReason);
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    return ExchangeData(m_controls, this, bSaveAndValidate,
                        [this](CDataExchange& dx) { DoDataExchange(dx); });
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
    // The base class's done() is called directly, because accept() and reject() lead back to OnOK
    // and OnCancel.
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

void CDialog::AddCommand(int nId, std::function<void()> fnHandler)
{
    m_commands[nId] = std::move(fnHandler);
}

bool CDialog::HandlesCommand(unsigned nId) const
{
    return m_commands.count(static_cast<int>(nId)) != 0;
}

bool CDialog::OnCmdMsg(unsigned nId)
{
    auto it = m_commands.find(static_cast<int>(nId));
    if (it == m_commands.end())
        return false;
    it->second();
    return true;
}

void CDialog::OnCommand(int nId)
{
    // OK and Cancel are tested first, so a click on them does not look in m_commands.
    if (nId == IDOK)
        OnOK();
    else if (nId == IDCANCEL)
        OnCancel();
    else if (OnCmdMsg(static_cast<unsigned>(nId)))
        return;
    else if (nId >= 0 && static_cast<unsigned>(nId) >= kFirstRoutedCommand &&
             static_cast<unsigned>(nId) <= kLastRoutedCommand)
    {
        // The route starts at the owner, since the dialog's own handlers have just been tried. An
        // unhandled 0x8000 is passed on, while 0x7FFF is dropped.
        RouteCommand(parentWidget(), static_cast<unsigned>(nId));
    }
}
