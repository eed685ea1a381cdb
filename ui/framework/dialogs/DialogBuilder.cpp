/*
 * Turns a dialog template into Qt child widgets of a host and records them in template order and
 * by id. BuildDialogControls works in passes: it gives the host the font and measures the units,
 * finds the group box around each item, and makes the widgets, outer boxes first. It then walks
 * the items in template order for focus, state, radio groups and tab order, and last settles the
 * labels' mnemonics and widths. The lookups of CDialogControls read the tables filled here; the
 * widgets belong to the host, so these pointers hold only while it lives.
 */
#include "DialogBuilder.h"

#include "GroupFrame.h"
#include "framework/core/ResourceArt.h"
#include "framework/core/ResourceText.h"
#include "framework/platform/AltKeyGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

namespace
{

bool Has(const CDialogItem& item, unsigned nStyle)
{
    return (item.nStyle & nStyle) != 0;
}

// Decides three things in BuildDialogControls: the focus policy, a place in the tab chain, and
// whether a text before the item may pass its mnemonic to it.
bool TakesFocus(ItemKind nKind)
{
    return nKind != ItemKind::Static && nKind != ItemKind::Icon && nKind != ItemKind::GroupBox;
}

QWidget* MakeStatic(QWidget* pHost, const CDialogItem& item)
{
    auto* pLabel = new QLabel(pHost);
    // Without this QLabel guesses the format, and a caption that looks like markup would be drawn
    // as rich text.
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
    // resize keeps the left edge, so extra width would shift a centered or right-aligned text away
    // from its place.
    if (pLabel->alignment() & (Qt::AlignHCenter | Qt::AlignRight))
        return;
    const int nNeeded = pLabel->sizeHint().width();
    if (nNeeded > pLabel->width())
        pLabel->resize(nNeeded, pLabel->height());
}

QWidget* MakeIcon(QWidget* pHost, const CDialogItem& item)
{
    auto* pLabel = new QLabel(pHost);
    // The size asked for is in pixels, not dialog units; BuildDialogControls later fits the label
    // to this picture, whatever size the template gives.
    pLabel->setPixmap(ResIcon(item.nImage).pixmap(32, 32));
    return pLabel;
}

QWidget* MakeEdit(QWidget* pHost, const CDialogItem& item)
{
    if (!Has(item, ItemStyle::MultiLine))
    {
        auto* pEdit = new QLineEdit(pHost);
        pEdit->setFrame(Has(item, ItemStyle::Border));
        GuardFromAltKeys(pEdit);
        return pEdit;
    }
    auto* pEdit = new QPlainTextEdit(pHost);
    GuardFromAltKeys(pEdit);
    // Otherwise Tab would type a tab character and the keyboard could not leave the box.
    pEdit->setTabChangesFocus(true);
    // Without AutoHScroll the lines wrap at the width of the box, which is the widget's default.
    if (Has(item, ItemStyle::AutoHScroll))
        pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both bars are either always on or always off, never as needed, so the text area keeps its
    // size however long the text gets.
    pEdit->setHorizontalScrollBarPolicy(Has(item, ItemStyle::HScroll) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    pEdit->setVerticalScrollBarPolicy(Has(item, ItemStyle::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
    if (!Has(item, ItemStyle::Border))
        pEdit->setFrameShape(QFrame::NoFrame);
    return pEdit;
}

// A radio button that stays a tab stop when another button of its group takes the
// focus: Qt keeps only the focused button of an exclusive group in the tab chain,
// while a template names each button that Tab visits.
class CTabStopRadioButton : public QRadioButton
{
public:
    CTabStopRadioButton(const QString& strCaption, bool bTabStop, QWidget* pParent)
        : QRadioButton(strCaption, pParent), m_bTabStop(bTabStop)
    {
    }

protected:
    void focusInEvent(QFocusEvent* pEvent) override
    {
        // The base handler takes TabFocus from the other buttons of the group, so the loop that
        // gives it back has to run after it. Buttons without the TabStop style stay as the base
        // leaves them. The cast is a dynamic_cast because this class has no Q_OBJECT of its own
        // for qobject_cast to use.
        QRadioButton::focusInEvent(pEvent);
        if (QButtonGroup* pGroup = group())
            for (QAbstractButton* pButton : pGroup->buttons())
                if (auto* pRadio = dynamic_cast<CTabStopRadioButton*>(pButton);
                    pRadio && pRadio->m_bTabStop)
                    pRadio->setFocusPolicy(Qt::StrongFocus);
    }

private:
    // The template's TabStop style, kept apart because the widget's own focus policy changes as
    // the focus moves.
    bool m_bTabStop;
};

// Makes the bare widget only; geometry, focus policy, state and ids follow in BuildDialogControls.
// That function uses the result at once, so a new ItemKind needs a case here.
QWidget* MakeWidget(QWidget* pHost, const CDialogItem& item)
{
    const QString strCaption = FromCp1252(item.pszCaption);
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
        return new CTabStopRadioButton(strCaption, Has(item, ItemStyle::TabStop), pHost);
    case ItemKind::GroupBox:
    {
        // Named after its own title: Qt would name a group box inside another after
        // the outer one's.
        auto* pGroup = new CGroupFrame(strCaption, pHost);
        pGroup->setAccessibleName(WithoutMnemonic(strCaption));
        return pGroup;
    }
    }
    return nullptr;
}

// Shared edges count as inside: a box at 0,0 of 100 by 50 encloses an item at 60,10 of 40 by 40,
// since 60 + 40 <= 100 and 10 + 40 <= 50. Two equal rectangles therefore enclose each other.
bool Encloses(const CDialogItem& outer, const CDialogItem& inner)
{
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

// For every item, the index of the smallest group box that wholly contains it, or -1:
// the control belongs to that group, which a screen reader names with it.
std::vector<int> EnclosingGroupBoxes(std::span<const CDialogItem> items)
{
    std::vector<int> enclosing(items.size(), -1);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // -1 means that no box has been found yet. For an item inside boxes of 200 by 100 and 80
        // by 40 the areas are 20000 and 3200, so the second becomes its parent.
        long long nBestArea = -1;
        for (std::size_t g = 0; g < items.size(); ++g)
        {
            const CDialogItem& box = items[g];
            if (g == i || box.nKind != ItemKind::GroupBox || !Encloses(box, items[i]))
                continue;
            // Two boxes of the same rectangle: the earlier one is the outer.
            if (items[i].nKind == ItemKind::GroupBox && Encloses(items[i], box) && g > i)
                continue;
            // Widened before the multiplication so that the product cannot overflow an int.
            const long long nArea = static_cast<long long>(box.cx) * box.cy;
            if (nBestArea < 0 || nArea < nBestArea)
            {
                nBestArea = nArea;
                enclosing[i] = static_cast<int>(g);
            }
        }
    }
    return enclosing;
}

// How many group boxes lie around item i.
int Depth(const std::vector<int>& enclosing, std::size_t i)
{
    // Follows the parents outward: with enclosing {-1, 0, 1}, item 2 leads to 1, then 0, then -1,
    // which gives depth 2. The bound on nDepth ends the loop even if the indexes formed a ring.
    int nDepth = 0;
    for (int n = enclosing[i]; n >= 0 && nDepth <= static_cast<int>(enclosing.size());
         n = enclosing[static_cast<std::size_t>(n)])
        ++nDepth;
    return nDepth;
}

} // namespace

QWidget* CDialogControls::Item(int nId) const
{
    auto it = m_byId.find(nId);
    return it == m_byId.end() ? nullptr : it->second;
}

// Gives nullptr for an id that is not a radio button's, as only those are entered in m_groupById.
QButtonGroup* CDialogControls::RadioGroup(int nId) const
{
    auto it = m_groupById.find(nId);
    return it == m_groupById.end() ? nullptr : it->second;
}

// Template order serves as tab order because BuildDialogControls chains the controls that way. The
// test is isHidden and not isVisible, since before the host is shown no child is visible, while
// isHidden tells only of controls hidden themselves.
QWidget* CDialogControls::FirstTabStop() const
{
    for (QWidget* pWidget : m_items)
        if ((pWidget->focusPolicy() & Qt::TabFocus) && pWidget->isEnabled() && !pWidget->isHidden())
            return pWidget;
    return nullptr;
}

CDialogControls BuildDialogControls(QWidget* pHost, const CDialogTemplate& dlgTemplate)
{
    CDialogControls controls;
    const QFont font = DialogFont(dlgTemplate.pszFontFace, dlgTemplate.nPointSize);
    // The children inherit this font, and the units below are measured from the same one, so texts
    // and rectangles scale together.
    pHost->setFont(font);
    controls.m_units = CDialogUnits::OfFont(font);
    controls.m_clientSize = controls.m_units.ToPixels(0, 0, dlgTemplate.cx, dlgTemplate.cy).size();

    const auto& items = dlgTemplate.items;
    const std::vector<int> enclosing = EnclosingGroupBoxes(items);
    auto pixels = [&](const CDialogItem& item)
    { return controls.m_units.ToPixels(item.x, item.y, item.cx, item.cy); };

    // Group boxes first, outer ones before the boxes inside them, so that each has its
    // parent when it is made and lies behind the controls it frames.
    std::vector<QWidget*> widgets(items.size(), nullptr);
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        order[i] = i;
    // Items 0 button, 1 inner box, 2 outer box come out as 2, 1, 0. The sort is stable, so items
    // that compare equal, such as two plain controls, keep their template order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         const bool bGroupA = items[a].nKind == ItemKind::GroupBox;
                         const bool bGroupB = items[b].nKind == ItemKind::GroupBox;
                         if (bGroupA != bGroupB)
                             return bGroupA;
                         return bGroupA && Depth(enclosing, a) < Depth(enclosing, b);
                     });
    for (const std::size_t i : order)
    {
        const CDialogItem& item = items[i];
        const int nGroup = enclosing[i];
        QWidget* pParent = nGroup < 0 ? pHost : widgets[static_cast<std::size_t>(nGroup)];
        QWidget* pWidget = MakeWidget(pParent, item);
        // The position stays the one the template gives on the host, in whole pixels.
        QRect rect = pixels(item);
        // A child's geometry is relative to its parent, so the parent's offset on the host is
        // taken off: a control at 50,40 in a box at 30,20 goes to 20,20. mapTo adds up nested
        // boxes, and needs the parent's geometry set already, which the sorted order ensures.
        if (nGroup >= 0)
            rect.translate(-pWidget->parentWidget()->mapTo(pHost, QPoint(0, 0)));
        pWidget->setGeometry(rect);
        if (item.nKind == ItemKind::Icon)
            pWidget->resize(pWidget->sizeHint());
        widgets[i] = pWidget;
    }

    // The radio group being filled; null makes the next radio button start a new one.
    QButtonGroup* pGroup = nullptr;
    QWidget* pPrevFocus = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const CDialogItem& item = items[i];
        QWidget* pWidget = widgets[i];

        // A control without TabStop is passed over by Tab but still takes the focus from a click.
        if (!TakesFocus(item.nKind))
            pWidget->setFocusPolicy(Qt::NoFocus);
        else
            pWidget->setFocusPolicy(Has(item, ItemStyle::TabStop) ? Qt::StrongFocus
                                                                  : Qt::ClickFocus);
        if (Has(item, ItemStyle::Disabled))
            pWidget->setEnabled(false);
        // An explicit hide lasts when the host is shown later; the control appears only once it is
        // shown itself.
        if (Has(item, ItemStyle::Hidden))
            pWidget->hide();

        if (item.nKind == ItemKind::RadioButton)
        {
            // A group ends at a Group style or at any item that is not a radio button: radio,
            // radio, text, radio makes one group of two and one of a single button.
            if (!pGroup || Has(item, ItemStyle::Group))
            {
                pGroup = new QButtonGroup(pHost);
                pGroup->setExclusive(true);
            }
            auto* pRadio = static_cast<QRadioButton*>(pWidget);
            // The count before the button is added becomes its id, so the ids run 0, 1, 2 within
            // each group.
            pGroup->addButton(pRadio, static_cast<int>(pGroup->buttons().size()));
            if (item.HasId())
                controls.m_groupById[item.nId] = pGroup;
        }
        else
        {
            pGroup = nullptr;
        }

        if (item.nKind == ItemKind::PushButton)
        {
            auto* pButton = static_cast<QPushButton*>(pWidget);
            if (Has(item, ItemStyle::Default))
                pButton->setDefault(true);
        }

        // The widgets were made boxes first, so Qt's order of creation is not the template's;
        // linking each control to the one before it restores that. Controls without TabStop are
        // linked too, and Tab skips them by their policy.
        if (TakesFocus(item.nKind))
        {
            if (pPrevFocus)
                QWidget::setTabOrder(pPrevFocus, pWidget);
            pPrevFocus = pWidget;
        }

        // Items and widgets keep the same index here, which the loops below rely on.
        controls.m_items.push_back(pWidget);
        // When an id occurs twice, the later item replaces the earlier one in the lookup.
        if (item.HasId())
            controls.m_byId[item.nId] = pWidget;
    }

    // A text's mnemonic gives the focus to the control after it; a text with no
    // such control shows its caption without the marker.
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].nKind != ItemKind::Static)
            continue;
        // The cast relies on MakeStatic making a QLabel for each Static item.
        auto* pLabel = static_cast<QLabel*>(controls.m_items[i]);
        const bool bHasMnemonic = WithoutMnemonic(pLabel->text()) != pLabel->text();
        if (!bHasMnemonic)
            continue;
        // Only the very next item counts: a text followed by another text loses its marker even if
        // an edit box comes after both. Without a buddy QLabel would draw the ampersand as it
        // stands.
        if (i + 1 < items.size() && TakesFocus(items[i + 1].nKind))
            pLabel->setBuddy(controls.m_items[i + 1]);
        else
            pLabel->setText(WithoutMnemonic(pLabel->text()));
    }
    // A pass of its own after the mnemonics, because a buddy or a changed caption alters the width
    // that sizeHint reports.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].nKind == ItemKind::Static)
            FitStaticText(static_cast<QLabel*>(controls.m_items[i]));
    return controls;
}

const CDialogTemplate& DialogTemplateOf(unsigned nId)
{
    const CDialogTemplate* pTemplate = FindDialogTemplate(nId);
    if (!pTemplate)
        throw std::logic_error("no dialog template " + std::to_string(nId));
    return *pTemplate;
}
