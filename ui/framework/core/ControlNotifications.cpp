/*
 * Walks the template's items and the built controls side by side and ties the clicks and text
 * changes of those with an id to one callback.
 */
#include "ControlNotifications.h"

#include "CmdTarget.h"
#include "framework/dialogs/DialogBuilder.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

void ConnectControlNotifications(const CDialogControls& controls,
                                 const CDialogTemplate& dlgTemplate, QObject* pContext,
                                 std::function<void(unsigned nId, unsigned nCode)> fnNotify)
{
    const auto& items = dlgTemplate.items;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (!items[i].HasId())
            continue;
        const unsigned nId = static_cast<unsigned>(items[i].nId);
        // The index is the only link between the two lists, so Items() must hold one widget for
        // each template item, in the same order.
        QWidget* pWidget = controls.Items()[i];
        switch (items[i].nKind)
        {
        case ItemKind::PushButton:
        case ItemKind::CheckBox:
        case ItemKind::RadioButton:
            // The static cast relies on these three kinds being built as QAbstractButton. The
            // signal clicked does not come from setChecked(), so filling in a dialog runs no
            // command.
            QObject::connect(static_cast<QAbstractButton*>(pWidget), &QAbstractButton::clicked,
                             pContext, [fnNotify, nId] { fnNotify(nId, CN_COMMAND); });
            break;
        case ItemKind::Edit:
            // Single-line and multi-line boxes share no textChanged signal, so each class is
            // connected on its own.
            if (auto* pLine = qobject_cast<QLineEdit*>(pWidget))
                QObject::connect(pLine, &QLineEdit::textChanged, pContext,
                                 [fnNotify, nId] { fnNotify(nId, EN_CHANGE); });
            else if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget))
                QObject::connect(pText, &QPlainTextEdit::textChanged, pContext,
                                 [fnNotify, nId] { fnNotify(nId, EN_CHANGE); });
            break;
        default:
            break;
        }
    }
}
