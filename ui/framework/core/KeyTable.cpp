/*
 * Translates an entry of a key table, a key code with modifier bits, into the single-key
 * QKeySequence Qt expects.
 */
#include "KeyTable.h"

QKeySequence KeySequenceOf(const CKeyEntry& entry)
{
    int nKey = 0;
    switch (entry.nKey)
    {
    case KeyCode::Letter:
        // Qt numbers its letter keys consecutively from Key_A, so chLetter must be a capital: 'C'
        // gives Key_A + 2, which is Key_C.
        nKey = Qt::Key_A + (entry.chLetter - 'A');
        break;
    case KeyCode::F1:
        nKey = Qt::Key_F1;
        break;
    case KeyCode::F6:
        nKey = Qt::Key_F6;
        break;
    case KeyCode::Insert:
        nKey = Qt::Key_Insert;
        break;
    case KeyCode::Delete:
        nKey = Qt::Key_Delete;
        break;
    case KeyCode::Backspace:
        nKey = Qt::Key_Backspace;
        break;
    }
    Qt::KeyboardModifiers modifiers;
    if (entry.nModifiers & KeyModifier::Shift)
        modifiers |= Qt::ShiftModifier;
    if (entry.nModifiers & KeyModifier::Ctrl)
        modifiers |= Qt::ControlModifier;
    if (entry.nModifiers & KeyModifier::Alt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(nKey)));
}
