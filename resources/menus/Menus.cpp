// The two menu bars and the main window's key table.
#include "resources/MenuTemplate.h"
#include "resources/ResourceIds.h"
#include "resources/StandardIds.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr CMenuItem SEPARATOR{nullptr, 0};

// Menu bar without a document window.
constexpr CMenuItem s_fileItems[] = {
    {"&New\tCtrl+N", ID_FILE_NEW},
    {"&Open...\tCtrl+O", ID_FILE_OPEN},
    SEPARATOR,
    {"Recent File", ID_FILE_MRU_FILE1, true},
    SEPARATOR,
    {"E&xit", ID_APP_EXIT},
};

constexpr CMenuItem s_viewItems[] = {
    {"&Toolbar", ID_VIEW_TOOLBAR},
    {"&Status Bar", ID_VIEW_STATUS_BAR},
    {"&Preview", ID_VIEW_PREVIEW},
};

constexpr CMenuItem s_helpItems[] = {
    {"&About Tolvane...", ID_APP_ABOUT},
    {"&Usage\tF1", ID_HELP_USAGE},
};

constexpr CMenuPopup s_mainFramePopups[] = {
    {"&File", s_fileItems},
    {"&View", s_viewItems},
    {"&Help", s_helpItems},
};

// Menu bar while a document window is active.
constexpr CMenuItem s_docFileItems[] = {
    {"&New\tCtrl+N", ID_FILE_NEW},
    {"&Open...\tCtrl+O", ID_FILE_OPEN},
    {"&Close", ID_FILE_CLOSE},
    {"&Save\tCtrl+S", ID_FILE_SAVE},
    {"Save &As...", ID_FILE_SAVE_AS},
    SEPARATOR,
    {"Recent File", ID_FILE_MRU_FILE1, true},
    SEPARATOR,
    {"E&xit", ID_APP_EXIT},
};

constexpr CMenuItem s_windowItems[] = {
    {"&New Window", ID_WINDOW_NEW},
    {"&Cascade", ID_WINDOW_CASCADE},
    {"&Tile", ID_WINDOW_TILE_HORZ},
    {"&Arrange Icons", ID_WINDOW_ARRANGE},
};

constexpr CMenuPopup s_documentPopups[] = {
    {"&File", s_docFileItems},
    {"&View", s_viewItems},
    {"&Window", s_windowItems},
    {"&Help", s_helpItems},
};

constexpr CMenuBar s_menuBars[] = {
    {IDR_MAINFRAME, s_mainFramePopups},
    {IDR_TOLVANTYPE, s_documentPopups},
};

constexpr unsigned CTRL = KeyModifier::Ctrl;
constexpr unsigned SHIFT = KeyModifier::Shift;
constexpr unsigned ALT = KeyModifier::Alt;

// The first five keys reach commands. The clipboard, undo and pane keys reach no
// handler anywhere in the program; the desktop leaves them to the focused edit box,
// whose own clipboard and undo keys they are.
constexpr CKeyEntry s_mainFrameKeys[] = {
    {KeyCode::Letter, 'N', CTRL, ID_FILE_NEW},  {KeyCode::Letter, 'O', CTRL, ID_FILE_OPEN},
    {KeyCode::Letter, 'S', CTRL, ID_FILE_SAVE}, {KeyCode::Letter, 'P', CTRL, ID_FILE_PRINT},
    {KeyCode::F1, 0, 0, ID_HELP_USAGE},         {KeyCode::Letter, 'C', CTRL, ID_EDIT_COPY},
    {KeyCode::Insert, 0, CTRL, ID_EDIT_COPY},   {KeyCode::Letter, 'X', CTRL, ID_EDIT_CUT},
    {KeyCode::Delete, 0, SHIFT, ID_EDIT_CUT},   {KeyCode::Letter, 'V', CTRL, ID_EDIT_PASTE},
    {KeyCode::Insert, 0, SHIFT, ID_EDIT_PASTE}, {KeyCode::Letter, 'Z', CTRL, ID_EDIT_UNDO},
    {KeyCode::Backspace, 0, ALT, ID_EDIT_UNDO}, {KeyCode::F6, 0, SHIFT, ID_PREV_PANE},
};

} // namespace

const CMenuBar* FindMenuBar(unsigned nId)
{
    auto it = std::find_if(std::begin(s_menuBars), std::end(s_menuBars),
                           [nId](const CMenuBar& bar) { return bar.nId == nId; });
    return it == std::end(s_menuBars) ? nullptr : &*it;
}

std::span<const CKeyEntry> MainFrameKeyTable()
{
    return s_mainFrameKeys;
}
