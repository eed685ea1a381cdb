#pragma once

#include <string>
#include <string_view>

class CTolvaneFileInfo;

// The two texts as the desktop's edit boxes hold them (UTF-8, a line feed for each
// line break) against the document's code page 1252 bytes with CR LF.

// What the bytes are needed for; it decides what the refusal message says.
enum class TextUse
{
    Save,        // saving the document
    CreateFiles, // a generation run
};

// Converts both edit texts into info. If either holds a character that code page
// 1252 cannot hold, info is left as it was and strMessage names the text and the
// character; nothing is dropped or replaced.
bool EditTextsToFileInfo(std::string_view strHEdit, std::string_view strCppEdit, TextUse nUse,
                         CTolvaneFileInfo& info, std::string& strMessage);
