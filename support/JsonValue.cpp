/*
 * Reads JSON text into a tree of CJsonValue nodes and looks values up in it without ever failing
 * on a missing one. Both public Parse functions hand a fresh CJsonReader to CJsonBuilder::Parse,
 * which pulls tokens in one forward pass and fills the nodes in place; after a failure the same
 * reader tells where it stopped. Lookups return references into the tree or to shared static
 * empties.
 */
#include "JsonValue.h"

#include "JsonReader.h"

#include <algorithm>
#include <cmath>

namespace
{

const CJsonValue& NullValue()
{
    static const CJsonValue value;
    return value;
}

} // namespace

// Makes the tree of the value whose first token the reader gave; the reader's depth
// limit bounds the recursion.
struct CJsonBuilder
{
    // Expects value to be freshly constructed, as it sets or appends and clears nothing. On false
    // a half-built value may remain, which Parse drops.
    static bool Build(CJsonReader& reader, CJsonReader::Token nToken, CJsonValue& value)
    {
        switch (nToken)
        {
        case CJsonReader::BeginObject:
            value.m_nKind = CJsonValue::Object;
            while ((nToken = reader.Next()) == CJsonReader::Name)
            {
                std::string strName(reader.Text());
                CJsonValue member;
                if (!Build(reader, reader.Next(), member))
                    return false;
                // Repeated names are all kept here; for "a" given as 1 and then 2, operator[]
                // finds the 1.
                value.m_members.emplace_back(std::move(strName), std::move(member));
            }
            return nToken == CJsonReader::EndObject;
        case CJsonReader::BeginArray:
            value.m_nKind = CJsonValue::Array;
            // A text cut short ends this loop too: the token goes to Build, whose default case
            // refuses it.
            while ((nToken = reader.Next()) != CJsonReader::EndArray)
            {
                value.m_elements.emplace_back();
                if (!Build(reader, nToken, value.m_elements.back()))
                    return false;
            }
            return true;
        case CJsonReader::String:
            value.m_nKind = CJsonValue::String;
            value.m_strString = reader.Text();
            return true;
        case CJsonReader::Number:
            value.m_nKind = CJsonValue::Number;
            value.m_dNumber = reader.NumberValue();
            return true;
        case CJsonReader::True:
        case CJsonReader::False:
            value.m_nKind = CJsonValue::Boolean;
            value.m_bBoolean = nToken == CJsonReader::True;
            return true;
        case CJsonReader::Null:
            return true;
        default:
            return false;
        }
    }

    static bool Parse(CJsonValue& value, CJsonReader& reader)
    {
        value = CJsonValue();
        // The second Next refuses anything after the value, as in "1 2".
        if (Build(reader, reader.Next(), value) && reader.Next() == CJsonReader::End)
            return true;
        value = CJsonValue();
        return false;
    }
};

// Wholeness is judged by value, not spelling: 1e3 passes as 1000, while 2.5 differs from its
// floor, 2, and fails.
bool CJsonValue::AsInteger(long long nMin, long long nMax, long long& n) const
{
    // Compared as doubles before any conversion: NaN fails every comparison.
    if (m_nKind != Number || !(m_dNumber >= static_cast<double>(nMin)) ||
        !(m_dNumber <= static_cast<double>(nMax)) || m_dNumber != std::floor(m_dNumber))
        return false;
    n = static_cast<long long>(m_dNumber);
    return n >= nMin && n <= nMax;
}

bool CJsonValue::AsIndex(std::size_t& n, std::size_t nMax) const
{
    // The cap of 2^52 is exact as a double and fits long long; a huge nMax cast directly could
    // turn negative and refuse every number. The local nValue keeps n untouched on failure.
    long long nValue = 0;
    if (!AsInteger(0, static_cast<long long>(std::min<std::size_t>(nMax, 1ULL << 52)), nValue))
        return false;
    n = static_cast<std::size_t>(nValue);
    return true;
}

const std::string& CJsonValue::AsString() const
{
    static const std::string strNone;
    return m_nKind == String ? m_strString : strNone;
}

const std::vector<CJsonValue>& CJsonValue::Elements() const
{
    static const std::vector<CJsonValue> none;
    return m_nKind == Array ? m_elements : none;
}

// Needs no kind test, since Build adds members to objects only. A linear search, so cost grows
// with the object.
const CJsonValue& CJsonValue::operator[](std::string_view strName) const
{
    for (const auto& [strKey, value] : m_members)
        if (strKey == strName)
            return value;
    return NullValue();
}

// The null value makes chains such as value["a"][0]["b"] work when any link is absent.
const CJsonValue& CJsonValue::operator[](std::size_t nIndex) const
{
    return m_nKind == Array && nIndex < m_elements.size() ? m_elements[nIndex] : NullValue();
}

bool CJsonValue::Parse(std::string_view strText, CJsonValue& value, std::size_t& nFault)
{
    CJsonReader reader(strText);
    if (CJsonBuilder::Parse(value, reader))
        return true;
    nFault = static_cast<std::size_t>(reader.Offset());
    return false;
}

// strFault is written only on failure.
bool CJsonValue::Parse(std::string_view strText, CJsonValue& value, std::string& strFault)
{
    CJsonReader reader(strText);
    if (CJsonBuilder::Parse(value, reader))
        return true;
    strFault = std::to_string(reader.Line()) + ": " +
               (reader.FaultText().empty() ? std::string("not JSON") : reader.FaultText());
    return false;
}
