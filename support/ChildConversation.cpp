/*
 * Cuts the byte stream of a running child into lines and counted blocks. Both receive calls take
 * from one buffer, so bytes read beyond one answer wait there for the next call.
 */
#include "ChildConversation.h"

int CChildConversation::Start(const std::vector<std::string>& args, std::size_t nMaxAddressSpace)
{
    // Otherwise bytes left from an earlier child would pass for the new one's first answer.
    m_strBuffer.clear();
    CChildStart start;
    start.m_args = args;
    start.m_bSearchPath = false;
    start.m_nIn = ChildStream::Pipe;
    start.m_nOut = ChildStream::Pipe;
    start.m_nErr = ChildStream::Null;
    if (nMaxAddressSpace != 0)
        start.m_limits.push_back({RLIMIT_AS, nMaxAddressSpace});
    return m_child.Start(start);
}

CChildConversation::Outcome CChildConversation::ReceiveLine(std::string& strLine, std::size_t nMax,
                                                            Deadline deadline)
{
    for (;;)
    {
        const std::size_t nEnd = m_strBuffer.find('\n');
        // With nMax 3, "abcd\n" has its line end at 4, so it falls through to the size check (5 >
        // 3) and gives Ended.
        if (nEnd != std::string::npos && nEnd <= nMax)
        {
            strLine.assign(m_strBuffer, 0, nEnd);
            m_strBuffer.erase(0, nEnd + 1);
            return Outcome::Done;
        }
        // A line longer than any answer: the child is not speaking the protocol.
        if (m_strBuffer.size() > nMax)
            return Outcome::Ended;
        if (const Outcome nRead = m_child.Read(m_strBuffer, deadline); nRead != Outcome::Done)
            return nRead;
    }
}

CChildConversation::Outcome CChildConversation::Receive(std::string& strInto, std::size_t nBytes,
                                                        Deadline deadline)
{
    // One read may bring fewer or more bytes than asked for; on failure, those that came stay
    // buffered and strInto is unchanged.
    while (m_strBuffer.size() < nBytes)
        if (const Outcome nRead = m_child.Read(m_strBuffer, deadline); nRead != Outcome::Done)
            return nRead;
    strInto.assign(m_strBuffer, 0, nBytes);
    m_strBuffer.erase(0, nBytes);
    return Outcome::Done;
}

CChildResult CChildConversation::End(int nGraceMilliseconds)
{
    m_strBuffer.clear();
    return m_child.End(nGraceMilliseconds);
}
