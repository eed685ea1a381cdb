/*
 * Builds the child widgets of a dialog from its template and returns them in a CDialogControls
 * that finds them by position, by id or by radio group. A first pass creates each widget, places
 * it in pixels converted from the template's units, and sets its focus policy, state, radio group
 * and tab order. Two later passes over the texts need the finished list: one ties mnemonics to the
 * following control, the other widens labels that are too narrow.
 */
#include "DialogBuilder.h"

#include "GroupFrame.h"
#include "ResourceArt.h"
#include "ResourceText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>
#include <string>

namespace
{

// True when at least one bit of nStyle is set, not necessarily all of them.
bool Has(const CDialogItem& item, unsigned nStyle)
{
    return (item.nStyle & nStyle) != 0;
}

// A caption with its mnemonic markers taken out, for a text that has nothing to
// give the focus to: "&&" becomes "&", a single "&" goes.
QString WithoutMnemonic(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size());
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        if (str[i] == u'&')
        {
            // The pair is consumed together, so "Save && E&xit" becomes "Save & Exit". A lone
            // marker at the end of the text is dropped as well.
            if (i + 1 < str.size() && str[i + 1] == u'&')
            {
                strOut += u'&';
                ++i;
            }
            continue;
        }
        strOut += str[i];
    }
    return strOut;
}

bool TakesFocus(ItemKind nKind)
{
    return nKind != ItemKind::Static && nKind != ItemKind::Icon && nKind != ItemKind::GroupBox;
}

QWidget* MakeStatic(QWidget* pHost, const CDialogItem& item)
{
    auto* pLabel = new QLabel(pHost);
    pLabel->setTextFormat(Qt::PlainText);
    Qt::Alignment nAlign = Qt::AlignLeft;
    if (Has(item, ItemStyle::Center))
        nAlign = Qt::AlignHCenter;
    else if (Has(item, ItemStyle::Right))
        nAlign = Qt::AlignRight;
    pLabel->setAlignment(nAlign | Qt::AlignTop);
    pLabel->setText(FromCp1252(item.pszCaption));
    return pLabel;
}

// The desktop's face may be a little wider than the one the texts were laid out in;
// a left-aligned text grows to the right rather than lose its last letters.
void FitStaticText(QLabel* pLabel)
{
    // Centered and right-aligned labels keep their template width, because widening them to the
    // right would shift their text.
    if (pLabel->alignment() & (Qt::AlignHCenter | Qt::AlignRight))
        return;
    const int nNeeded = pLabel->sizeHint().width();
    // The label only grows: a text needing 84 pixels in a label of 80 makes it 84 wide, while one
    // needing 60 leaves it at 80.
    if (nNeeded > pLabel->width())
        pLabel->resize(nNeeded, pLabel->height());
}

QWidget* MakeIcon(QWidget* pHost, const CDialogItem& item)
{
    auto* pLabel = new QLabel(pHost);
    pLabel->setPixmap(ResIcon(item.nImage).pixmap(32, 32));
    return pLabel;
}

QWidget* MakeEdit(QWidget* pHost, const CDialogItem& item)
{
    if (!Has(item, ItemStyle::MultiLine))
    {
        auto* pEdit = new QLineEdit(pHost);
        pEdit->setFrame(Has(item, ItemStyle::Border));
        return pEdit;
    }
    auto* pEdit = new QPlainTextEdit(pHost);
    // Without this, Tab would be typed into the text instead of moving on to the next control.
    pEdit->setTabChangesFocus(true);
    if (Has(item, ItemStyle::AutoHScroll))
        pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    pEdit->setHorizontalScrollBarPolicy(Has(item, ItemStyle::HScroll) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    pEdit->setVerticalScrollBarPolicy(Has(item, ItemStyle::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
    if (!Has(item, ItemStyle::Border))
        pEdit->setFrameShape(QFrame::NoFrame);
    return pEdit;
}

QWidget* MakeWidget(QWidget* pHost, const CDialogItem& item)
{
    const QString strCaption = FromCp1252(item.pszCaption);
    // Each item kind needs a case here, because BuildDialogControls uses the returned widget at
    // once.
    switch (item.nKind)
    {
    case ItemKind::Static:
        return MakeStatic(pHost, item);
    case ItemKind::Icon:
        return MakeIcon(pHost, item);
    case ItemKind::Edit:
        return MakeEdit(pHost, item);
    case ItemKind::PushButton:
        return new QPushButton(strCaption, pHost);
    case ItemKind::CheckBox:
        return new QCheckBox(strCaption, pHost);
    case ItemKind::RadioButton:
        return new QRadioButton(strCaption, pHost);
    case ItemKind::GroupBox:
        return new CGroupFrame(strCaption, pHost);
    }
    return nullptr;
}

} // namespace

QWidget* CDialogControls::Item(int nId) const
{
    auto it = m_byId.find(nId);
    return it == m_byId.end() ? nullptr : it->second;
}

QButtonGroup* CDialogControls::RadioGroup(int nId) const
{
    auto it = m_groupById.find(nId);
    return it == m_groupById.end() ? nullptr : it->second;
}

QWidget* CDialogControls::FirstTabStop() const
{
    // Tests isHidden() rather than isVisible(): before the dialog is shown no child is visible
    // yet, but only those hidden explicitly count as hidden. CDialog asks at exactly that time.
    for (QWidget* pWidget : m_items)
        if ((pWidget->focusPolicy() & Qt::TabFocus) && pWidget->isEnabled() && !pWidget->isHidden())
            return pWidget;
    return nullptr;
}

CDialogControls BuildDialogControls(QWidget* pHost, const CDialogTemplate& dlgTemplate)
{
    CDialogControls controls;
    // One font serves both the controls, which inherit it from the host, and the unit conversion,
    // so that the rectangles scale with the texts they hold.
    const QFont font = DialogFont(dlgTemplate.pszFontFace, dlgTemplate.nPointSize);
    pHost->setFont(font);
    controls.m_units = CDialogUnits::OfFont(font);
    controls.m_clientSize = controls.m_units.ToPixels(0, 0, dlgTemplate.cx, dlgTemplate.cy).size();

    QButtonGroup* pGroup = nullptr;
    QWidget* pPrevFocus = nullptr;
    const auto& items = dlgTemplate.items;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const CDialogItem& item = items[i];
        QWidget* pWidget = MakeWidget(pHost, item);
        pWidget->setGeometry(controls.m_units.ToPixels(item.x, item.y, item.cx, item.cy));
        // An icon takes the size of its pixmap; only its position comes from the template.
        if (item.nKind == ItemKind::Icon)
            pWidget->resize(pWidget->sizeHint());

        // A control without the TabStop style can still get the focus by a click, but Tab passes
        // over it.
        if (!TakesFocus(item.nKind))
            pWidget->setFocusPolicy(Qt::NoFocus);
        else
            pWidget->setFocusPolicy(Has(item, ItemStyle::TabStop) ? Qt::StrongFocus
                                                                  : Qt::ClickFocus);
        if (Has(item, ItemStyle::Disabled))
            pWidget->setEnabled(false);
        if (Has(item, ItemStyle::Hidden))
            pWidget->hide();

        if (item.nKind == ItemKind::RadioButton)
        {
            // A group is a run of adjacent radio buttons. The Group style starts a new one even
            // directly after another radio button.
            if (!pGroup || Has(item, ItemStyle::Group))
            {
                pGroup = new QButtonGroup(pHost);
                pGroup->setExclusive(true);
            }
            auto* pRadio = static_cast<QRadioButton*>(pWidget);
            // The size is read before the button is added, so the ids within a group count 0, 1, 2
            // in template order.
            pGroup->addButton(pRadio, static_cast<int>(pGroup->buttons().size()));
            // Every member with an id is entered, so RadioGroup finds the group from any of them,
            // not just the first.
            if (item.HasId())
                controls.m_groupById[item.nId] = pGroup;
        }
        else
        {
            // Any other kind of item ends the run, so radio buttons after it form a group of their
            // own even without the Group style.
            pGroup = nullptr;
        }

        if (item.nKind == ItemKind::PushButton)
        {
            auto* pButton = static_cast<QPushButton*>(pWidget);
            if (Has(item, ItemStyle::Default))
                pButton->setDefault(true);
        }

        // A group box is a frame behind the controls it surrounds, whatever its
        // place in the tab order; it must not take their clicks.
        if (item.nKind == ItemKind::GroupBox)
            pWidget->lower();

        if (TakesFocus(item.nKind))
        {
            // Links each focusable control to the one before it, so the tab order follows the
            // template and skips texts, icons and frames.
            if (pPrevFocus)
                QWidget::setTabOrder(pPrevFocus, pWidget);
            pPrevFocus = pWidget;
        }

        // Every item adds exactly one widget, whether it has an id or not. The passes below and
        // CDialog's constructor rely on this to use one index for both lists.
        controls.m_items.push_back(pWidget);
        if (item.HasId())
            controls.m_byId[item.nId] = pWidget;
    }

    // A text's mnemonic gives the focus to the control after it; a text with no
    // such control shows its caption without the marker.
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].nKind != ItemKind::Static)
            continue;
        auto* pLabel = static_cast<QLabel*>(controls.m_items[i]);
        // A doubled marker counts too, since the text differs once it is reduced to a single "&".
        const bool bHasMnemonic = WithoutMnemonic(pLabel->text()) != pLabel->text();
        if (!bHasMnemonic)
            continue;
        // This waits for a second pass because the next control does not exist yet while its label
        // is being built. QLabel treats "&" as a mnemonic only when it has a buddy and would
        // otherwise draw it as it stands.
        if (i + 1 < items.size() && TakesFocus(items[i + 1].nKind))
            pLabel->setBuddy(controls.m_items[i + 1]);
        else
            pLabel->setText(WithoutMnemonic(pLabel->text()));
    }
    // Measured last, because removing a marker or setting a buddy changes the width a label needs.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].nKind == ItemKind::Static)
            FitStaticText(static_cast<QLabel*>(controls.m_items[i]));
    return controls;
}

const CDialogTemplate& DialogTemplateOf(unsigned nId)
{
    // An unknown id throws, so the caller gets a reference to an existing template and has no null
    // to check.
    const CDialogTemplate* pTemplate = FindDialogTemplate(nId);
    if (!pTemplate)
        throw std::logic_error("no dialog template " + std::to_string(nId));
    return *pTemplate;
}
