/*
 * Lets a form's marked letters win while the focus is on one of its controls.
 * GiveFormAccessKeysPrecedence reads the letters from the captions once and hands them to a single
 * event filter, installed on the controls that can take the focus. For one key stroke the filter
 * acts twice: it claims the shortcut override, then handles the key press that Qt sends on as a
 * result.
 */
#include "FormAccessKeys.h"

#include "DialogBuilder.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>

#include <vector>

namespace
{

// One access key of the form: the control whose caption marks it, and the control
// it acts on (the one a text names, or the button itself).
struct CAccessKey
{
    // Guarded pointers: a control deleted after the keys were collected reads as null, and Find
    // then passes over its key.
    QKeySequence key;
    QPointer<QWidget> pOwner;
    QPointer<QWidget> pTarget;
};

class CFormAccessKeys : public QObject
{
public:
    CFormAccessKeys(QObject* pParent, std::vector<CAccessKey> keys)
        : QObject(pParent), m_keys(std::move(keys))
    {
    }

protected:
    // Returning false leaves the event to the control, so keys without a match keep their usual
    // effect.
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        const QEvent::Type nType = pEvent->type();
        if (nType != QEvent::ShortcutOverride && nType != QEvent::KeyPress)
            return false;
        auto* pKeyEvent = static_cast<QKeyEvent*>(pEvent);
        const CAccessKey* pKey = Find(*pKeyEvent);
        if (!pKey)
            return false;
        if (nType == QEvent::ShortcutOverride)
        {
            // Taken by the focused control: no shortcut of the window runs, and the
            // key press comes here.
            pKeyEvent->accept();
            return true;
        }
        if (auto* pButton = qobject_cast<QAbstractButton*>(pKey->pTarget.data()))
            pButton->animateClick();
        else
            pKey->pTarget->setFocus(Qt::ShortcutFocusReason);
        return true;
    }

private:
    // Alt must be the only modifier. Where two controls mark the same letter, the first in form
    // order that is visible and enabled wins.
    const CAccessKey* Find(const QKeyEvent& event) const
    {
        if (event.modifiers() != Qt::AltModifier || event.isAutoRepeat())
            return nullptr;
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(event.key())));
        for (const CAccessKey& key : m_keys)
            if (key.key == pressed && key.pOwner && key.pTarget && key.pOwner->isVisible() &&
                key.pTarget->isEnabled() && key.pTarget->isVisible())
                return &key;
        return nullptr;
    }

    std::vector<CAccessKey> m_keys;
};

} // namespace

void GiveFormAccessKeysPrecedence(const CDialogControls& controls)
{
    std::vector<CAccessKey> keys;
    for (QWidget* pControl : controls.Items())
    {
        if (auto* pLabel = qobject_cast<QLabel*>(pControl); pLabel && pLabel->buddy())
        {
            // The sequence comes from the marked letter: "&Name" gives Alt+N, and a caption
            // without a mark gives an empty sequence, which is skipped.
            const QKeySequence key = QKeySequence::mnemonic(pLabel->text());
            if (!key.isEmpty())
                keys.push_back({key, pLabel, pLabel->buddy()});
        }
        else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        {
            const QKeySequence key = QKeySequence::mnemonic(pButton->text());
            if (!key.isEmpty())
                keys.push_back({key, pButton, pButton});
        }
    }
    if (keys.empty() || controls.Items().empty())
        return;
    // Owned by the first control's parent, and so deleted with it.
    auto* pFilter = new CFormAccessKeys(controls.Items().front()->parent(), std::move(keys));
    for (QWidget* pControl : controls.Items())
        if (pControl->focusPolicy() != Qt::NoFocus)
            pControl->installEventFilter(pFilter);
}
