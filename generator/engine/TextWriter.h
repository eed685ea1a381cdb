#pragma once

#include "generator/model/OutputStyle.h"

#include <array>
#include <string>
#include <string_view>

// Where the body writers put their pieces.
class CTextWriter
{
public:
    virtual ~CTextWriter() = default;
    virtual void Write(std::string_view strText) = 0;
};

// A template variable and its value, for CStyledText::WriteTemplate.
struct CVariableValue
{
    std::string_view m_strVariable;
    std::string_view m_strValue; // in the output's encoding
};

// Collects a generated file's bytes in a style's line ends and encoding.
//
// Texts come in code page 1252 with CR LF or LF line breaks. With CR LF line ends,
// every line feed that has no carriage return before it gets one, and a CR LF passes
// as it is, also when a write ends between the two; with LF line ends, a carriage
// return directly before a line feed goes. A lone carriage return is a byte like any
// other and stays. With UTF-8, every byte is written as the UTF-8 form of its code
// page 1252 character.
class CStyledText : public CTextWriter
{
public:
    CStyledText() = default;
    CStyledText(LineEnds nLineEnds, TextEncoding nEncoding);

    // Makes room for nBytes more, so that the writes up to them allocate nothing.
    void Reserve(std::size_t nBytes) { m_strBytes.reserve(m_strBytes.size() + nBytes); }

    void Write(std::string_view strText) override;
    // Writes bytes that are already in the output's encoding: only the line ends change.
    void WriteEncoded(std::string_view strBytes);

    // Writes strTemplate (code page 1252) with the variables replaced by their values,
    // in one pass: each occurrence of a variable, matched exactly, is replaced by its
    // value (already in the output's encoding), left to right, without scanning a
    // value again; a variable with an empty value stays as it is. Where
    // strHeaderExtension or strSourceExtension is given, "<FileName>.h" (".h" not
    // followed by a letter, digit or '_') becomes the <FileName> value and that
    // extension, and "<FileName>.cpp" the same.
    //
    // This equals replacing the variables one after another, as long as no value holds
    // '<' or '>' and none is part of a later variable's name; ExpandsInOnePass tells.
    void WriteTemplate(std::string_view strTemplate, const CVariableValue* pValues,
                       std::size_t nValues, std::string_view strHeaderExtension = {},
                       std::string_view strSourceExtension = {});

    const std::string& Bytes() const { return m_strBytes; }
    std::string TakeBytes() { return std::move(m_strBytes); }

private:
    template <bool bUtf8>
    void WriteTemplateIn(std::string_view strTemplate, const CVariableValue* pValues,
                         std::size_t nValues, std::string_view strHeaderExtension,
                         std::string_view strSourceExtension);
    void PutLineFeed();
    void PutByte(unsigned char nByte);

    LineEnds m_nLineEnds = LineEnds::CrLf;
    TextEncoding m_nEncoding = TextEncoding::CodePage1252;
    std::string m_strBytes;
};

// strText with "<FileName>.h" and "<FileName>.cpp" given the other extensions, as
// WriteTemplate does it; an empty extension leaves its kind alone.
std::string RewriteFileNameExtensions(std::string_view strText, std::string_view strHeaderExtension,
                                      std::string_view strSourceExtension);

// The extensions that "<FileName>.h" and "<FileName>.cpp" of a template get in
// style: the style's own, empty for one that stays ".h" or ".cpp" (nothing to
// rewrite).
struct CRewrittenExtensions
{
    std::string_view m_strHeader;
    std::string_view m_strSource;
};
CRewrittenExtensions RewrittenExtensions(const COutputStyle& style);

// True when replacing the variables in one pass gives what replacing them in their
// order, one after another, gives (see WriteTemplate).
bool ExpandsInOnePass(const CVariableValue* pValues, std::size_t nValues);
