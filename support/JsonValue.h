#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON text read into a tree (RFC 8259) by CJsonReader, for the small files other
// programs leave for us to read, such as CMake's file API replies. Numbers are kept as
// doubles, strings as UTF-8; a text that is no JSON, or nests deeper than
// kMaxJsonDepth levels, is refused.
class CJsonValue
{
public:
    enum Kind
    {
        Null,
        Boolean,
        Number,
        String,
        Array,
        Object,
    };

    Kind GetKind() const { return m_nKind; }
    bool IsNull() const { return m_nKind == Null; }

    // The value as that kind; a value of another kind gives the fallback.
    double AsNumber(double dFallback = 0) const
    {
        return m_nKind == Number ? m_dNumber : dFallback;
    }
    // A whole number from nMin to nMax: false, leaving n alone, for a value of another
    // kind, a fraction, or one out of that range (which no conversion may meet).
    bool AsInteger(long long nMin, long long nMax, long long& n) const;
    // An index or count: a whole number from 0 to nMax.
    bool AsIndex(std::size_t& n, std::size_t nMax = 0xFFFFFFFF) const;
    const std::string& AsString() const;
    bool AsBoolean() const { return m_nKind == Boolean && m_bBoolean; }

    // The elements of an array (none for another kind).
    const std::vector<CJsonValue>& Elements() const;
    // The members of an object in their order (none for another kind).
    const std::vector<std::pair<std::string, CJsonValue>>& Members() const { return m_members; }
    // A member of an object, or a null value when there is none.
    const CJsonValue& operator[](std::string_view strName) const;
    // An element of an array, or a null value.
    const CJsonValue& operator[](std::size_t nIndex) const;

    // Reads strText. False, with the offset of the fault, when it is no JSON text.
    static bool Parse(std::string_view strText, CJsonValue& value, std::size_t& nFault);
    // The same, with the fault as "LINE: what is wrong" ("3: not JSON").
    static bool Parse(std::string_view strText, CJsonValue& value, std::string& strFault);

private:
    friend struct CJsonBuilder;

    Kind m_nKind = Null;
    bool m_bBoolean = false;
    double m_dNumber = 0;
    std::string m_strString;
    std::vector<CJsonValue> m_elements;
    std::vector<std::pair<std::string, CJsonValue>> m_members;
};
