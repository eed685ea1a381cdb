#pragma once

#include "StyleFile.h"

#include <string>

// The texts a style names for the files it writes: two text files (header-text and
// source-text) or a template document (template), paths relative to the style
// file's folder. A run's texts are those of the template document given for it, else
// the style's, else the built-in default.

// A run's two texts and their encoding.
struct CStyleTexts
{
    std::string m_strHeader;
    std::string m_strImplementation;
    // The texts are in the output's encoding (the text files of a UTF-8 style), not in
    // code page 1252 as a template document's.
    bool m_bEncoded = false;
    // The texts are the style's own, not the document's.
    bool m_bFromStyle = false;
};

// Whether the style names texts of its own.
bool HasStyleTexts(const COutputStyle& style);

// Reads the texts the style in effect names; a text it does not name is the
// built-in default's. A text file is UTF-8 (a byte-order mark at its start is
// skipped); in a UTF-8 style it may hold any character and is taken as it is, in a
// code page 1252 style it is converted as --new-template converts one. False with the
// fault, naming the style file, the key's line and the text file, for a text file that
// is missing, no file, unreadable, larger than 64 KiB, holds a NUL byte, is not UTF-8
// or holds a character the style's encoding cannot hold, and for a template document
// that cannot be read.
bool ReadStyleTexts(const CStyleInEffect& style, CStyleTexts& texts, CStyleFault& fault);

// The texts of a run of the desktop program: the open document's (code page 1252),
// or the style's when it names texts of its own and the document is a new one that
// nobody has typed into or saved (bUntouchedNew). False with the fault of the style's
// texts.
bool ChooseRunTexts(const CStyleInEffect& style, bool bUntouchedNew,
                    std::string_view strDocumentHeader, std::string_view strDocumentImplementation,
                    CStyleTexts& texts, CStyleFault& fault);
