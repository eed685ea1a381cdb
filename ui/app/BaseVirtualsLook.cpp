#include "BaseVirtualsLook.h"

#include "document/SettingsLocation.h"
#include "framework/core/ResourceText.h"
#include "generator/project/BaseVirtuals.h"
#include "generator/project/VirtualsCache.h"
#include "resources/ResourceIds.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <chrono>

namespace
{

// A parse that takes longer is stopped.
constexpr int kParseSeconds = 20;
// More than the functions of any class: the child is not answering the question.
constexpr std::size_t kMaxParseAnswer = 64 * 1024 * 1024;
// Typing pauses at least this long, in milliseconds, before the base is read.
constexpr int kTypingPause = 300;

QString& ParserProgram()
{
    static QString strPath;
    return strPath;
}

// What a look depends on besides the base's name.
std::string LookKey(const std::string& strBase, const std::string& strHeaderPath,
                    const COutputStyle& style)
{
    const std::size_t nSlash = strHeaderPath.rfind('/');
    return strBase + '\n' + (nSlash == std::string::npos ? "" : strHeaderPath.substr(0, nSlash)) +
           '\n' + style.m_strStyleFolder + '\n' +
           std::to_string(static_cast<int>(style.m_nStandard));
}

} // namespace

CBaseVirtualsLook::CBaseVirtualsLook(QObject* pParent)
    : QObject(pParent), m_pLookDelay(new QTimer(this)), m_strState(ResString(IDS_OVERRIDES_NO_BASE))
{
    m_pLookDelay->setSingleShot(true);
    connect(m_pLookDelay, &QTimer::timeout, this, &CBaseVirtualsLook::Look);
}

CBaseVirtualsLook::~CBaseVirtualsLook()
{
    StopParse();
}

void CBaseVirtualsLook::SetParserProgram(const QString& strPath)
{
    ParserProgram() = strPath;
}

void CBaseVirtualsLook::Follow(const std::string& strBase, const std::string& strHeaderPath,
                               const COutputStyle& style)
{
    if (LookKey(strBase, strHeaderPath, style) == m_strLookKey && !m_pLookDelay->isActive())
        return;
    m_strWantedBase = strBase;
    m_strWantedHeader = strHeaderPath;
    m_wantedStyle = style;
    // Without a base or without a style there is nothing to read: the state says so at
    // once. A base being typed is read once the typing stops.
    if (strBase.empty() || style.m_strStyleFolder.empty())
    {
        m_pLookDelay->stop();
        Look();
        return;
    }
    m_pLookDelay->start(kTypingPause);
}

void CBaseVirtualsLook::LookNow()
{
    if (!m_pLookDelay->isActive())
        return;
    m_pLookDelay->stop();
    Look();
}

bool CBaseVirtualsLook::IsBusy() const
{
    return m_pParse != nullptr || m_pLookDelay->isActive();
}

void CBaseVirtualsLook::StopParse()
{
    if (m_pParse)
        m_pParse->KillNow();
    // Quick once killed: the thread ends as soon as the child has.
    if (m_parseWaiter.joinable())
        m_parseWaiter.join();
    m_pParse.reset();
}

void CBaseVirtualsLook::Look()
{
    const std::string strKey = LookKey(m_strWantedBase, m_strWantedHeader, m_wantedStyle);
    if (strKey == m_strLookKey)
        return;
    m_strLookKey = strKey;
    m_strBase = m_strWantedBase;
    StopParse();

    CVirtualsResult result;
    if (m_strBase.empty())
    {
        m_functions.clear();
        m_baseFacts = {};
        m_strState = ResString(IDS_OVERRIDES_NO_BASE);
        ++m_nList;
        emit Changed();
        return;
    }
    if (!MakeBaseVirtualsQuery(m_strBase, m_strWantedHeader, m_wantedStyle, m_query,
                               result.m_strError, CacheFolderPath()) ||
        ReadCachedVirtuals(m_query, CacheFolderPath(), result))
    {
        Show(result);
        return;
    }
    Start();
}

void CBaseVirtualsLook::Start()
{
    m_functions.clear();
    m_baseFacts = {};
    m_strState = ResString(IDS_OVERRIDES_READING).arg(QString::fromStdString(m_strBase));
    ++m_nList;

    // The parse runs in a new process of this program (see kVirtualsChildArgument),
    // waited for by a thread of its own, so that the windows go on meanwhile.
    const QString strProgram =
        ParserProgram().isEmpty() ? QCoreApplication::applicationFilePath() : ParserProgram();
    const std::string strQuery = SerializeQuery(m_query);
    CChildStart start;
    start.m_args = {QFile::encodeName(strProgram).toStdString(),
                    std::string(kVirtualsChildArgument)};
    start.m_nIn = ChildStream::Bytes;
    start.m_strInput = strQuery;
    start.m_nErr = ChildStream::Null;
    auto pParse = std::make_shared<CChildProcess>();
    const unsigned nParse = ++m_nParse;
    if (pParse->Start(start) != 0)
    {
        OnFinished(nParse, CChildResult());
        return;
    }
    m_pParse = pParse;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kParseSeconds);
    // This object outlives the thread (StopParse joins it), and an end still queued
    // when it goes is dropped with it.
    m_parseWaiter = std::thread(
        [this, pParse, nParse, deadline]
        {
            CChildResult child = pParse->Finish(deadline, kMaxParseAnswer);
            QMetaObject::invokeMethod(
                this, [this, nParse, child = std::move(child)] { OnFinished(nParse, child); },
                Qt::QueuedConnection);
        });
    emit Changed();
}

void CBaseVirtualsLook::OnFinished(unsigned nParse, const CChildResult& child)
{
    if (nParse != m_nParse)
        return;
    StopParse();
    CVirtualsResult result;
    if (child.m_nOutcome == CChildResult::TimedOut)
    {
        result.m_strError = "parsing " + m_query.m_strHeader + " took over " +
                            std::to_string(kParseSeconds) + " s: stopped";
        Show(result);
        return;
    }
    if (child.m_nOutcome != CChildResult::Exited || !DeserializeVirtuals(child.m_strOut, result))
    {
        result = {};
        result.m_strError = "libclang stopped while parsing " + m_query.m_strHeader;
    }
    KeepCachedVirtuals(m_query, CacheFolderPath(), result);
    Show(result);
}

void CBaseVirtualsLook::Show(const CVirtualsResult& result)
{
    m_functions = result.m_functions;
    m_baseFacts = result.m_baseFacts;
    if (!result.m_strError.empty())
        m_strState = QString::fromStdString(result.m_strError);
    else if (m_functions.empty())
        m_strState = QString::fromStdString(m_strBase + std::string(kNoVirtualsSuffix));
    else
        m_strState.clear();
    ++m_nList;
    emit Changed();
}
