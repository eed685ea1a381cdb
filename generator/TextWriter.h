#pragma once

#include <string>
#include <string_view>

// Where the body writers put their pieces.
class CTextWriter
{
public:
    virtual ~CTextWriter() = default;
    virtual void Write(std::string_view strText) = 0;
};

// Collects a generated file's bytes, giving every line feed that has no carriage
// return before it one, so that all line breaks are CR LF. A CR LF passes as it is,
// also when a write ends between the two.
class CCrLfText : public CTextWriter
{
public:
    void Write(std::string_view strText) override;
    std::string TakeBytes() { return std::move(m_strBytes); }

private:
    std::string m_strBytes;
};
