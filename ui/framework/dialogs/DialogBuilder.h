#pragma once

#include "DialogUnits.h"
#include "resources/DialogTemplate.h"

#include <QSize>

#include <map>
#include <vector>

class QButtonGroup;
class QWidget;

// The widgets built from one dialog template, looked up by control id.
class CDialogControls
{
public:
    CDialogControls() : m_units(0, 0) {}

    // The control with id nId, or nullptr; controls without an id are not found.
    QWidget* Item(int nId) const;
    template <class T> T* Item(int nId) const { return qobject_cast<T*>(Item(nId)); }

    // Every control in template order, those without an id included.
    const std::vector<QWidget*>& Items() const { return m_items; }

    // The radio group whose buttons include the one with id nId; in the group each
    // button's id is its position from the group's first button on.
    QButtonGroup* RadioGroup(int nId) const;

    // The first control in tab order that can take the focus now.
    QWidget* FirstTabStop() const;

    const CDialogUnits& Units() const { return m_units; }
    // The template's size in pixels: the client area of the dialog or form.
    QSize ClientSize() const { return m_clientSize; }

private:
    friend CDialogControls BuildDialogControls(QWidget* pHost, const CDialogTemplate& dlgTemplate);

    std::vector<QWidget*> m_items;
    std::map<int, QWidget*> m_byId;
    std::map<int, QButtonGroup*> m_groupById;
    CDialogUnits m_units;
    QSize m_clientSize;
};

// Template nId of the program's resources; a missing one is a programming error
// and throws std::logic_error.
const CDialogTemplate& DialogTemplateOf(unsigned nId);

// Builds the controls of dlgTemplate as children of pHost, in the template's font,
// at their positions in its dialog units and in its tab order. Captions keep their
// mnemonics ("&&" shows as "&"); a text whose mnemonic has a control after it gives
// that control the focus; radio buttons from a Group button on form one exclusive
// group. pHost takes the font and owns the widgets; it is not resized.
CDialogControls BuildDialogControls(QWidget* pHost, const CDialogTemplate& dlgTemplate);
