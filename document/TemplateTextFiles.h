#pragma once

#include <string>
#include <string_view>

// A template document's texts as plain text files, for editing them without the
// desktop: UTF-8 with a line feed for each line break. A lone CR or a lone LF of the
// document is written as its control picture (U+240D, U+240A), as the desktop's edit
// boxes show it, so that a text file written from a document reads back as the very
// same bytes.

// The text file of a document's text (code page 1252, line breaks CR LF).
std::string TemplateTextToFile(std::string_view strText);

// The document's text from a text file: UTF-8 (a byte-order mark at the start is
// skipped), LF and CR LF both become CR LF, the control pictures their byte. Throws
// CEncodingError for a character that code page 1252 cannot hold or bytes that are
// not UTF-8.
std::string TemplateTextFromFile(std::string_view strFile);
