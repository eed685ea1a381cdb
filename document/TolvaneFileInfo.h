#pragma once

#include <string>

class CArchive;

// The two header templates of a document: the text copied to the top of every
// generated header file and the one copied to the top of every implementation file.
// Both are code page 1252 bytes with CR LF line breaks, stored exactly as typed.
class CTolvaneFileInfo
{
public:
    std::string m_strHFileHeader;
    std::string m_strCppFileHeader;

    // Reads the header text and then the implementation text, or writes them in that
    // order. A failed read leaves both texts as they were. Throws CArchiveException.
    void Serialize(CArchive& ar);

    // Sets both texts to the defaults of a new document (also the view's "&Defaults").
    void SetDefaults();
};

// The default texts: 241 and 489 bytes, every line ending in CR LF.
const std::string& DefaultHFileHeader();
const std::string& DefaultCppFileHeader();
