/*
 * Runs one exchange function over a dialog's controls, either to fill them from fields or to read
 * them back. Towards the data the function runs twice: a checking pass converts the texts and
 * throws at the first that code page 1252 cannot hold, and only when it gets through does a second
 * pass store. ExchangeData and PeekData turn that exception into false. An unknown id or a control
 * of the wrong kind is a programming error instead and leaves as std::logic_error.
 */
#include "DataExchange.h"

#include "FrameworkIds.h"
#include "ResourceText.h"
#include "framework/dialogs/DialogBuilder.h"
#include "framework/dialogs/MessageBox.h"
#include "support/CodePage1252.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

namespace
{

// Thrown out of one pass when a control's value was refused; the user has been told.
struct CExchangeRefused
{
};

// The text of a multi-line box exactly as it stands: toPlainText() would turn a
// no-break space into a space. Blocks are separated by U+2029 and a soft line break
// (Shift+Enter) is U+2028; both are line breaks the user made.
QString PlainEditText(const QPlainTextEdit& edit)
{
    QString str = edit.document()->toRawText();
    // One character takes the place of one, so an index into this string is also a cursor position
    // in the document; ShowRefusedCharacter relies on that.
    for (QChar& ch : str)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    return str;
}

QString ControlText(QWidget* pControl)
{
    if (auto* pLine = qobject_cast<QLineEdit*>(pControl))
        return pLine->text();
    if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pControl))
        return PlainEditText(*pPlain);
    if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        return pLabel->text();
    if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        return pButton->text();
    throw std::logic_error("data exchange: control holds no text");
}

void SetControlText(QWidget* pControl, const QString& str)
{
    if (auto* pLine = qobject_cast<QLineEdit*>(pControl))
    {
        pLine->setText(str);
        // setText() leaves the cursor at the end, which would scroll a long text to its tail; this
        // shows its beginning.
        pLine->setCursorPosition(0);
    }
    else if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pControl))
        pPlain->setPlainText(str);
    else if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        pLabel->setText(str);
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        pButton->setText(str);
    else
        throw std::logic_error("data exchange: control holds no text");
}

// Puts the focus on the control and selects character chBad in it, so the user
// sees what was refused.
void ShowRefusedCharacter(QWidget* pControl, char32_t chBad)
{
    pControl->setFocus(Qt::OtherFocusReason);
    const QString str = ControlText(pControl);
    // Stays -1 when chBad is not found in the control's text; the whole text is selected then.
    qsizetype nStart = -1;
    qsizetype nLength = 0;
    for (qsizetype i = 0; i < str.size();)
    {
        // A character above U+FFFF takes two UTF-16 units and has to be compared and selected as
        // one. With U+1F600 after a single "a", the search passes index 0, joins the units at 1
        // and 2, and ends with nStart 1 and nLength 2.
        const bool bPair = str[i].isHighSurrogate() && i + 1 < str.size();
        const char32_t ch = bPair ? QChar::surrogateToUcs4(str[i], str[i + 1]) : str[i].unicode();
        const qsizetype n = bPair ? 2 : 1;
        if (ch == chBad)
        {
            nStart = i;
            nLength = n;
            break;
        }
        i += n;
    }
    if (auto* pLine = qobject_cast<QLineEdit*>(pControl))
    {
        if (nStart >= 0)
            pLine->setSelection(static_cast<int>(nStart), static_cast<int>(nLength));
        else
            pLine->selectAll();
    }
    else if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pControl))
    {
        QTextCursor cursor(pPlain->document());
        if (nStart >= 0)
        {
            // The first call moves anchor and position together, the second only the position; the
            // text between them is the selection.
            cursor.setPosition(static_cast<int>(nStart));
            cursor.setPosition(static_cast<int>(nStart + nLength), QTextCursor::KeepAnchor);
        }
        else
        {
            cursor.select(QTextCursor::Document);
        }
        pPlain->setTextCursor(cursor);
    }
}

} // namespace

CDataExchange::CDataExchange(const CDialogControls& controls, QWidget* pOwner,
                             bool bSaveAndValidate, bool bStore, bool bQuiet, QString* pstrRefusal)
    : m_bSaveAndValidate(bSaveAndValidate), m_controls(controls), m_pOwner(pOwner),
      m_bStore(bStore), m_bQuiet(bQuiet), m_pstrRefusal(pstrRefusal)
{
}

QWidget* CDataExchange::Control(int nId) const
{
    QWidget* pControl = m_controls.Item(nId);
    if (!pControl)
        throw std::logic_error("data exchange: no control with id " + std::to_string(nId));
    return pControl;
}

void CDataExchange::Text(int nId, std::string& strBytes)
{
    QWidget* pControl = Control(nId);
    if (!m_bSaveAndValidate)
    {
        SetControlText(pControl, QString::fromStdString(Cp1252ToEditText(strBytes)));
        return;
    }
    try
    {
        // The conversion runs in the checking pass too, where its result is dropped: that pass is
        // there to meet the error before a field has changed.
        std::string strNew = EditTextToCp1252(ControlText(pControl).toStdString());
        if (m_bStore)
            strBytes = std::move(strNew);
    }
    catch (const CEncodingError& e)
    {
        const QString strMessage =
            ResString(IDS_TEXT_CHARSET).arg(QString::fromStdString(e.Describe()));
        // Handed over before the quiet exit below, so that PeekData's caller gets the message
        // although no box appears.
        if (m_pstrRefusal)
            *m_pstrRefusal = strMessage;
        if (m_bQuiet)
            throw CExchangeRefused{};
        ShowMessage(m_pOwner, strMessage);
        ShowRefusedCharacter(pControl, e.m_chBad);
        throw CExchangeRefused{};
    }
}

// Refuses no text, as a path is not converted to code page 1252; the checking pass only makes sure
// that the control exists.
void CDataExchange::Path(int nId, std::string& strUtf8)
{
    QWidget* pControl = Control(nId);
    if (!m_bSaveAndValidate)
        SetControlText(pControl, QString::fromStdString(strUtf8));
    else if (m_bStore)
        strUtf8 = ControlText(pControl).toStdString();
}

void CDataExchange::Check(int nId, bool& bChecked)
{
    auto* pButton = qobject_cast<QAbstractButton*>(Control(nId));
    if (!pButton)
        throw std::logic_error("data exchange: control " + std::to_string(nId) + " is no button");
    if (!m_bSaveAndValidate)
        pButton->setChecked(bChecked);
    else if (m_bStore)
        bChecked = pButton->isChecked();
}

void CDataExchange::Radio(int nId, int& nPosition)
{
    QButtonGroup* pGroup = m_controls.RadioGroup(nId);
    if (!pGroup)
        throw std::logic_error("data exchange: control " + std::to_string(nId) +
                               " is no radio button");
    if (m_bSaveAndValidate)
    {
        // The group's ids serve as positions, so they must count from 0 in button order.
        // checkedId() is -1 when no button is checked.
        if (m_bStore)
            nPosition = pGroup->checkedId();
        return;
    }
    // An exclusive group keeps one button checked; let go of it to set "none".
    pGroup->setExclusive(false);
    const auto buttons = pGroup->buttons();
    // With nPosition 1, three buttons are set to false, true, false; -1 matches no position and
    // clears them all.
    for (QAbstractButton* pButton : buttons)
        pButton->setChecked(pGroup->id(pButton) == nPosition);
    pGroup->setExclusive(true);
}

// Towards the data fnExchange runs twice, so it should do nothing but name its bindings: anything
// else it does happens twice, the first time with the fields still at their old values.
bool ExchangeData(const CDialogControls& controls, QWidget* pOwner, bool bSaveAndValidate,
                  const std::function<void(CDataExchange&)>& fnExchange, bool bQuiet)
{
    if (!bSaveAndValidate)
    {
        CDataExchange dx(controls, pOwner, false, true, bQuiet);
        fnExchange(dx);
        return true;
    }
    try
    {
        CDataExchange check(controls, pOwner, true, false, bQuiet);
        fnExchange(check);
    }
    catch (const CExchangeRefused&)
    {
        return false;
    }
    // This pass relies on the controls still holding what the check accepted; it stands outside
    // the try, so a refusal here would reach the caller as an exception.
    CDataExchange store(controls, pOwner, true, true, bQuiet);
    fnExchange(store);
    return true;
}

// The owner can be null because a quiet exchange throws before it would show a message. strRefusal
// is written only on a refusal; after a success it still holds what the caller had in it.
bool PeekData(const CDialogControls& controls,
              const std::function<void(CDataExchange&)>& fnExchange, QString& strRefusal)
{
    try
    {
        CDataExchange check(controls, nullptr, true, false, true, &strRefusal);
        fnExchange(check);
    }
    catch (const CExchangeRefused&)
    {
        return false;
    }
    CDataExchange store(controls, nullptr, true, true, true);
    fnExchange(store);
    return true;
}
