// The dialog templates of the program: the About box (100), the template view's
// form (101), the Create Class dialog (102), the More dialog (106) and the Little
// Help window (107). Positions and sizes are dialog units; items are in tab order.
#include "resources/DialogTemplate.h"
#include "resources/ResourceIds.h"
#include "resources/StandardIds.h"

#include <algorithm>
#include <iterator>

namespace
{

using K = ItemKind;

// Short names that keep each row of the tables below near one line. A row gives kind, id, text, x,
// y, width, height and style; an icon's row adds the number of its picture.
constexpr unsigned TAB = ItemStyle::TabStop;
constexpr unsigned GROUP = ItemStyle::Group;
constexpr unsigned DEF = ItemStyle::Default;
constexpr unsigned LINE_EDIT = ItemStyle::AutoHScroll | ItemStyle::Border | ItemStyle::TabStop;
// For the two header boxes of the template form, which hold many lines. WantReturn lets the Enter
// key start a new line in the box instead of going to the dialog's default button.
constexpr unsigned TEXT_EDIT =
    ItemStyle::MultiLine | ItemStyle::WantReturn | ItemStyle::AutoHScroll | ItemStyle::AutoVScroll |
    ItemStyle::HScroll | ItemStyle::VScroll | ItemStyle::Border | ItemStyle::TabStop;
// Shared by the four windows with a caption of their own. Visible is not part of it; the one
// template that wants it adds it in its row.
constexpr unsigned DIALOG =
    DialogStyle::Popup | DialogStyle::Caption | DialogStyle::SysMenu | DialogStyle::ModalFrame;

// The version number has an id of its own, so FindItem can reach it, while the captions around it
// share IDC_STATIC. It stands on the same row as its label, which ends at 45 + 79 = 124, four
// units before the number starts at 128.
constexpr CDialogItem s_aboutItems[] = {
    {K::Static, IDC_STATIC, "C++ Halvern Version", 45, 8, 79, 8, 0},
    {K::Static, IDC_VERSION, "0.000000", 128, 8, 29, 8, 0},
    {K::Static, IDC_STATIC, "A class skeleton writer", 37, 16, 109, 8, 0},
    {K::Icon, IDC_STATIC, "", 11, 17, 18, 20, 0, IDR_MAINFRAME},
    {K::Static, IDC_STATIC, "by the Halvern team", 46, 36, 91, 8, 0},
    {K::Static, IDC_STATIC, "Free to use, to copy and to change.", 21, 48, 140, 8, 0},
    {K::PushButton, IDOK, "OK", 68, 60, 45, 16, DEF | TAB},
};

// A label's access key moves the focus to the next item that can take it, so each label must stay
// directly before its edit box: Alt+H reaches IDC_H_HEADER because that row follows "&H-file
// Header:".
constexpr CDialogItem s_formItems[] = {
    {K::Static, IDC_STATIC, "&H-file Header:", 0, 12, 47, 8, 0},
    {K::Edit, IDC_H_HEADER, "", 0, 24, 320, 68, TEXT_EDIT},
    {K::Static, IDC_STATIC, "&CPP-file Header:", 0, 96, 55, 8, 0},
    {K::Edit, IDC_CPP_HEADER, "", 0, 109, 320, 79, TEXT_EDIT},
    {K::PushButton, IDC_NEW_CLASS, "C&reate Class", 76, 4, 50, 14, TAB},
    {K::PushButton, IDC_DEFAULTS, "&Defaults", 132, 4, 50, 14, TAB},
};

// The order of the rows is not the order on screen: Virtual Destructor at y 105 comes before Copy
// Constructor at y 81 in the same column. Sorting rows by position would change the path of the
// Tab key, and parting a label from its edit box would send its access key elsewhere.
constexpr CDialogItem s_newClassItems[] = {
    {K::PushButton, IDOK, "&Create Files", 252, 4, 48, 14, DEF | TAB},
    {K::PushButton, IDCANCEL, "Cancel", 252, 20, 48, 14, TAB},
    {K::Static, IDC_STATIC, "&Class Name:", 4, 8, 42, 8, 0},
    {K::Edit, IDC_CLASS_NAME, "", 72, 4, 116, 12, LINE_EDIT},
    {K::Static, IDC_STATIC, "Base Clas&s Name:", 4, 24, 60, 8, 0},
    {K::Edit, IDC_BASE_CLASS_NAME, "", 72, 20, 116, 12, LINE_EDIT},
    {K::Static, IDC_STATIC, "Fi&le Name:", 4, 40, 36, 8, 0},
    {K::Edit, IDC_FILE_NAME, "", 72, 36, 116, 12, LINE_EDIT},
    {K::PushButton, IDC_BROWSE, "<< &Browse ", 196, 36, 50, 14, TAB},
    {K::GroupBox, IDC_STATIC, "Class Propereties:", 4, 68, 296, 76, 0},
    {K::CheckBox, IDC_VIRTUAL_DESTRUCTOR, "&Virtual Destructor", 8, 105, 68, 10, TAB},
    {K::CheckBox, IDC_PUBLIC_FUNCTIONS, "P&ublic Functions", 92, 81, 65, 10, TAB},
    {K::CheckBox, IDC_VIRTUAL_PUBLIC_FUNCTIONS, "V&irtual Public Functions", 92, 94, 88, 10, TAB},
    {K::CheckBox, IDC_IMPLEMENTATION_FUNCTIONS, "Impl&ementation Functions", 92, 105, 94, 10, TAB},
    {K::CheckBox, IDC_VIRTUAL_IMPLEMENTATION_FUNCTIONS, "Virtual Impleme&ntation Functions", 92,
     118, 117, 10, TAB},
    {K::CheckBox, IDC_PUBLIC_DATA, "&Public Data", 220, 81, 49, 10, TAB},
    {K::CheckBox, IDC_PROTECTED_DATA, "Pro&tected Data", 220, 92, 61, 10, TAB},
    {K::CheckBox, IDC_PRIVATE_DATA, "Priv&ate Data", 220, 104, 52, 10, TAB},
    {K::CheckBox, IDC_COPY_CONSTRUCTOR, "Cop&y Constructor", 8, 81, 67, 10, TAB},
    {K::CheckBox, IDC_OPERATOR_ASSIGN, "&operator=", 8, 116, 42, 10, TAB},
    {K::CheckBox, IDC_DEFAULT_CONSTRUCTOR, "&Default Constructor", 8, 92, 74, 10, TAB},
    {K::PushButton, IDC_MORE, "&More...", 252, 36, 48, 14, TAB},
    {K::PushButton, IDC_ALL_ON, "On", 141, 129, 16, 12, TAB},
    {K::PushButton, IDC_ALL_OFF, "Off", 157, 129, 16, 12, TAB},
    {K::PushButton, ID_HELP_USAGE, "&Help", 252, 52, 48, 14, TAB},
};

// "&&" shows as a single "&", so "const&&" reads "const&" on screen. The radio buttons form one
// group, begun by the GROUP flag of IDC_KIND_NONE, and so exclude each other. That button is the
// lowest of the four, at y 56, yet comes first in the table; if another is put before it, GROUP
// has to move to the new first one. The schema label and the MFC box have ids of their own, so
// FindItem can find them too.
constexpr CDialogItem s_moreItems[] = {
    {K::PushButton, IDOK, "OK", 228, 8, 50, 14, DEF | TAB},
    {K::PushButton, IDCANCEL, "Cancel", 228, 24, 50, 14, TAB},
    {K::GroupBox, IDC_STATIC, "Local \"typedefs\"", 8, 16, 108, 56, 0},
    {K::GroupBox, IDC_STATIC, "Global \"typedefs\"", 8, 76, 108, 44, 0},
    {K::CheckBox, IDC_PARENT_TYPEDEF, "&Father", 12, 36, 35, 10, TAB},
    {K::CheckBox, IDC_LOCAL_CONST_REF, "const&&", 12, 48, 33, 10, TAB},
    {K::CheckBox, IDC_LOCAL_CONST_PTR, "const*", 12, 60, 32, 10, TAB},
    {K::CheckBox, IDC_LOCAL_REF, "non-const&&", 52, 48, 48, 10, TAB},
    {K::CheckBox, IDC_LOCAL_PTR, "non-const*", 52, 60, 46, 10, TAB},
    {K::CheckBox, IDC_GLOBAL_CONST_REF, "const&&", 12, 96, 33, 10, TAB},
    {K::CheckBox, IDC_GLOBAL_CONST_PTR, "const*", 12, 108, 32, 10, TAB},
    {K::CheckBox, IDC_GLOBAL_REF, "non-const&&", 52, 96, 48, 10, TAB},
    {K::CheckBox, IDC_GLOBAL_PTR, "non-const*", 52, 108, 46, 10, TAB},
    {K::PushButton, IDC_ALL_ON, "On", 120, 56, 16, 12, TAB},
    {K::PushButton, IDC_ALL_OFF, "Off", 120, 68, 16, 12, TAB},
    {K::GroupBox, IDC_STATIC, "Standart Definitions", 4, 4, 136, 120, 0},
    {K::GroupBox, IDC_MFC_GROUP, "MFC", 144, 4, 80, 120, 0},
    {K::RadioButton, IDC_KIND_NONE, "&None", 148, 56, 44, 10, GROUP | TAB},
    {K::RadioButton, IDC_KIND_DYNAMIC, "&DYNAMIC", 148, 20, 44, 10, TAB},
    {K::RadioButton, IDC_KIND_DYNCREATE, "DYN&CREATE", 148, 32, 54, 10, TAB},
    {K::RadioButton, IDC_KIND_SERIAL, "&SERIAL", 148, 44, 35, 10, TAB},
    {K::Static, IDC_SCHEMA_LABEL, "S&erial Sceme:", 148, 76, 46, 8, 0},
    {K::Edit, IDC_SCHEMA, "", 148, 88, 72, 12, LINE_EDIT},
    {K::CheckBox, IDC_MESSAGE_MAP, "&Message Map", 148, 108, 56, 10, TAB},
    {K::PushButton, ID_HELP_USAGE, "&Help", 228, 112, 50, 14, TAB},
};

// Each line of the text is an item of its own, broken by hand, so a longer sentence has to be
// wrapped again over its neighbours. Lines of a paragraph are 8 units apart. A line added in the
// middle moves every row below it down by 8, and the template's height of 210 must grow with them,
// as the button already ends at 192 + 14 = 206.
constexpr CDialogItem s_usageItems[] = {
    {K::Static, IDC_STATIC, "Hey, brother!", 12, 4, 44, 8, 0},
    {K::Static, IDC_STATIC, "The best way to know how to use this very complicated", 4, 16, 182, 8,
     0},
    {K::Static, IDC_STATIC, "program is to try it!", 4, 24, 62, 8, 0},
    {K::Static, IDC_STATIC, "The \"Document\" is only header for .H and .CPP files.", 4, 36, 174, 8,
     0},
    {K::Static, IDC_STATIC, "Change them and save in your private place for future", 4, 44, 176, 8,
     0},
    {K::Static, IDC_STATIC, "use. The literal strings are passed \"as is\", except", 4, 52, 162, 8,
     0},
    {K::Static, IDC_STATIC, "some \"variables\", which are:", 4, 60, 95, 8, 0},
    {K::Static, IDC_STATIC, "- <ClassName>, replaced with the class name;", 8, 72, 151, 8, 0},
    {K::Static, IDC_STATIC, "- <FileName>, replaced with the file name;", 8, 80, 138, 8, 0},
    {K::Static, IDC_STATIC, "- <ParentClassName>, replaced with the name", 8, 88, 151, 8, 0},
    {K::Static, IDC_STATIC, "of the base class;", 16, 96, 59, 8, 0},
    {K::Static, IDC_STATIC, "- <Today>, replaced with the current date and time.", 8, 104, 168, 8,
     0},
    {K::Static, IDC_STATIC, "If you use MFC and want to import the created classes", 4, 116, 178, 8,
     0},
    {K::Static, IDC_STATIC, "to ClassWizard, you have to turn on the \"Message Map\"", 4, 124, 184,
     8, 0},
    {K::Static, IDC_STATIC, "checkbox. If you want your class to be SERIAL, ", 4, 132, 159, 8, 0},
    {K::Static, IDC_STATIC, "you have to define the Serial Sceme - number or name.", 4, 140, 180, 8,
     0},
    {K::Static, IDC_STATIC, "Naturally, the MFC class must be derived from some", 4, 148, 169, 8,
     0},
    {K::Static, IDC_STATIC, "MFC class.", 4, 156, 37, 8, 0},
    {K::Static, IDC_STATIC, "I hope you will like to work with my program.", 20, 172, 145, 8, 0},
    {K::Static, IDC_STATIC, "Have a ++nice C++ day!", 53, 180, 80, 8, 0},
    {K::PushButton, IDOK, "Thank You", 68, 192, 50, 14, DEF | TAB},
};

// Each row ties an id, caption, place, size, style and font to one of the item tables above. The
// form has no caption and the Child style because it lies inside another window. Dialog units
// scale with the font, so a change of font or size also changes how large the whole dialog and its
// items come out.
constexpr CDialogTemplate s_templates[] = {
    {IDD_ABOUTBOX, "About Halvern", 50, 100, 182, 77, DIALOG, "MS Serif", 12, s_aboutItems},
    {IDD_TOLVANE_FORM, "", 0, 0, 321, 192, DialogStyle::Child, "MS Sans Serif", 8, s_formItems},
    {IDD_NEWCLASS, "Create Class", 0, 0, 302, 146, DIALOG, "MS Sans Serif", 8, s_newClassItems},
    {IDD_MORE, "Create Class: More ", 0, 0, 283, 130, DIALOG, "MS Sans Serif", 8, s_moreItems},
    {IDD_USAGE, "The Little Help", 0, 0, 187, 210, DIALOG | DialogStyle::Visible, "MS Sans Serif",
     8, s_usageItems},
};

} // namespace

// Walks the items in tab order and returns the first with this id, or nullptr. Ids are distinct
// only within a template: 1000 is IDC_H_HEADER in the form and IDC_SCHEMA in the More dialog, so
// the search has to start from the right template.
const CDialogItem* CDialogTemplate::FindItem(int nId) const
{
    // Many items share IDC_STATIC, so a match would be just the first caption in the table and not
    // a particular one.
    if (nId == IDC_STATIC)
        return nullptr;
    auto it = std::find_if(items.begin(), items.end(),
                           [nId](const CDialogItem& item) { return item.nId == nId; });
    return it == items.end() ? nullptr : &*it;
}

// The pointer leads into the constant table above, so it stays valid for the whole run and the
// caller does not free it. A number without a row, such as 103, gives nullptr, which has to be
// checked before FindItem is called on the result.
const CDialogTemplate* FindDialogTemplate(unsigned nId)
{
    auto it = std::find_if(std::begin(s_templates), std::end(s_templates),
                           [nId](const CDialogTemplate& t) { return t.nId == nId; });
    return it == std::end(s_templates) ? nullptr : &*it;
}
