#include "TextWriter.h"

void CCrLfText::Write(std::string_view strText)
{
    m_strBytes.reserve(m_strBytes.size() + strText.size());
    for (char c : strText)
    {
        if (c == '\n' && (m_strBytes.empty() || m_strBytes.back() != '\r'))
            m_strBytes += '\r';
        m_strBytes += c;
    }
}
