/*
 * Builds the toolbar and the status bar of a frame. The toolbar ties each button to an action for
 * its name and enabled state, but reports presses and clicks through the caller's callbacks. The
 * status bar keeps its message in a label that paints a shortened text while holding the whole
 * one, and its indicators as pairs of text and pane, so that a pane can be emptied and filled
 * again.
 */
#include "ControlBars.h"

#include "framework/core/ResourceText.h"

#include <QAction>
#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace
{
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr QSize kButtonSize(24, 22);
// The colour of the bitmap's background, which stands for the button's face.
constexpr QRgb kButtonFaceInBitmap = 0xFFC0C0C0;

// The message pane: a text longer than the pane is cut with an ellipsis (shown whole
// as the pane's tooltip), never a reason for the window to grow; a screen reader reads
// it whole.
class CElidedLabel : public QLabel
{
public:
    explicit CElidedLabel(QWidget* pParent) : QLabel(pParent)
    {
        setTextFormat(Qt::PlainText);
        // Together with the zero widths of the two size hints, this keeps a long text from
        // demanding room in the layout.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    // To be used instead of setText, which would leave the tooltip describing the previous text.
    void SetText(const QString& strText)
    {
        setText(strText);
        UpdateToolTip();
    }

    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect rect = contentsRect();
        const QString strShown = fontMetrics().elidedText(text(), Qt::ElideRight, rect.width());
        style()->drawItemText(&painter, rect, static_cast<int>(alignment()), palette(), isEnabled(),
                              strShown, foregroundRole());
    }

    void resizeEvent(QResizeEvent* pEvent) override
    {
        QLabel::resizeEvent(pEvent);
        UpdateToolTip();
    }

private:
    void UpdateToolTip()
    {
        // Depends on both the text and the width, hence the calls from SetText and resizeEvent.
        const bool bCut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
        setToolTip(bCut ? text() : QString());
    }
};
} // namespace

CToolBar::CToolBar(QWidget* pParent) : QToolBar(pParent)
{
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(kImageWidth, kImageHeight));
}

// Adds to what the bar already holds. On false, the buttons made before the images ran out stay in
// place.
bool CToolBar::SetButtons(std::span<const unsigned> ids, const QPixmap& bitmap,
                          const ActionOf& fnAction, Prompt fnPrompt, Run fnRun)
{
    // The bitmap's light gray is the button face: it shows whatever colour the button
    // has (raised, pressed, the desktop's own).
    QPixmap images = bitmap;
    images.setMask(bitmap.createMaskFromColor(kButtonFaceInBitmap, Qt::MaskInColor));
    // Counts buttons, not ids, since a gap uses no image: for the ids 5, 0, 7 the button for 7
    // takes the image at x = 16.
    int nImage = 0;
    for (const unsigned nId : ids)
    {
        if (nId == 0)
        {
            addSeparator();
            continue;
        }
        // A bitmap 32 pixels wide serves two buttons; the third would need (2 + 1) * 16 = 48.
        if ((nImage + 1) * kImageWidth > bitmap.width() || bitmap.height() < kImageHeight)
            return false;
        auto* pButton = new QToolButton(this);
        pButton->setIcon(QIcon(images.copy(nImage * kImageWidth, 0, kImageWidth, kImageHeight)));
        pButton->setIconSize(QSize(kImageWidth, kImageHeight));
        pButton->setFixedSize(kButtonSize);
        // A click leaves the focus where it was.
        pButton->setFocusPolicy(Qt::NoFocus);
        ++nImage;

        // No tooltip; a screen reader names the button after its command and reads the
        // prompt as its description.
        QAction* pAction = fnAction(nId);
        const QString strPrompt = pAction->statusTip();
        pButton->setAccessibleName(WithoutMnemonic(pAction->text()));
        pButton->setAccessibleDescription(strPrompt);
        pButton->setEnabled(pAction->isEnabled());
        // Only the enabled state follows later changes; the name and the prompt stay as they were
        // read here.
        connect(pAction, &QAction::changed, pButton,
                [pButton, pAction] { pButton->setEnabled(pAction->isEnabled()); });
        connect(pButton, &QToolButton::pressed, this,
                [fnPrompt, strPrompt] { fnPrompt(strPrompt); });
        // Qt emits released before clicked, so the prompt is cleared before the command runs.
        connect(pButton, &QToolButton::released, this, [fnPrompt] { fnPrompt(QString()); });
        connect(pButton, &QToolButton::clicked, this, [fnRun, nId] { fnRun(nId); });
        addWidget(pButton);
        m_buttons.emplace_back(nId, pButton);
    }
    return true;
}

// Null for an id that has no button, 0 included, since gaps are not recorded.
QToolButton* CToolBar::Button(unsigned nId) const
{
    for (const auto& [nButtonId, pButton] : m_buttons)
        if (nButtonId == nId)
            return pButton;
    return nullptr;
}

CStatusBar::CStatusBar(QWidget* pParent) : QStatusBar(pParent), m_pMessage(new CElidedLabel(this))
{
    setSizeGripEnabled(true);
    addWidget(m_pMessage, 1);
}

void CStatusBar::SetIndicators(const QStringList& strTexts)
{
    for (const QString& strText : strTexts)
    {
        auto* pPane = new QLabel(this);
        pPane->setTextFormat(Qt::PlainText);
        pPane->setAlignment(Qt::AlignCenter);
        pPane->setFrameShape(QFrame::Panel);
        pPane->setFrameShadow(QFrame::Sunken);
        // Fixed from the full text while the pane is still empty, so that switching the indicator
        // does not shift its neighbours.
        pPane->setMinimumWidth(pPane->fontMetrics().horizontalAdvance(strText) + 8);
        addPermanentWidget(pPane);
        m_indicators.emplace_back(strText, pPane);
    }
}

void CStatusBar::SetIndicator(int nIndex, bool bOn)
{
    // An index outside the panes, a negative one included, makes at() throw std::out_of_range.
    auto& [strText, pPane] = m_indicators.at(static_cast<std::size_t>(nIndex));
    pPane->setText(bOn ? strText : QString());
}

QString CStatusBar::IndicatorText(int nIndex) const
{
    return m_indicators.at(static_cast<std::size_t>(nIndex)).second->text();
}

void CStatusBar::SetMessageText(const QString& strText)
{
    // The cast holds because the constructor makes the pane a CElidedLabel; the member is a plain
    // QLabel because that class is local to these definitions.
    static_cast<CElidedLabel*>(m_pMessage)->SetText(strText);
}

QString CStatusBar::MessageText() const
{
    // The whole text, even while the pane shows it cut.
    return m_pMessage->text();
}
