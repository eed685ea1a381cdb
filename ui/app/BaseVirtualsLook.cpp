#include "BaseVirtualsLook.h"

#include "document/SettingsLocation.h"
#include "framework/core/ResourceText.h"
#include "generator/project/BaseVirtuals.h"
#include "generator/project/VirtualsCache.h"
#include "resources/ResourceIds.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

namespace
{

// A parse that takes longer is stopped.
constexpr int kParseSeconds = 20;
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
    : QObject(pParent), m_pTimeout(new QTimer(this)), m_pLookDelay(new QTimer(this)),
      m_strState(ResString(IDS_OVERRIDES_NO_BASE))
{
    m_pTimeout->setSingleShot(true);
    connect(m_pTimeout, &QTimer::timeout, this, &CBaseVirtualsLook::OnTimeout);
    m_pLookDelay->setSingleShot(true);
    connect(m_pLookDelay, &QTimer::timeout, this, &CBaseVirtualsLook::Look);
}

CBaseVirtualsLook::~CBaseVirtualsLook()
{
    if (m_pProcess)
    {
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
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
    return m_pProcess != nullptr || m_pLookDelay->isActive();
}

void CBaseVirtualsLook::StopProcess()
{
    m_pTimeout->stop();
    if (!m_pProcess)
        return;
    m_pProcess->disconnect(this);
    m_pProcess->kill();
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
}

void CBaseVirtualsLook::Look()
{
    const std::string strKey = LookKey(m_strWantedBase, m_strWantedHeader, m_wantedStyle);
    if (strKey == m_strLookKey)
        return;
    m_strLookKey = strKey;
    m_strBase = m_strWantedBase;
    StopProcess();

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

    m_pProcess = new QProcess(this);
    m_pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    m_pProcess->setStandardErrorFile(QProcess::nullDevice());
    connect(m_pProcess, &QProcess::finished, this, &CBaseVirtualsLook::OnFinished);
    connect(m_pProcess, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError nError)
            {
                if (nError == QProcess::FailedToStart)
                    OnFinished();
            });
    m_pProcess->start(ParserProgram().isEmpty() ? QCoreApplication::applicationFilePath()
                                                : ParserProgram(),
                      {QString::fromUtf8(kVirtualsChildArgument.data(),
                                         static_cast<qsizetype>(kVirtualsChildArgument.size()))});
    const std::string strQuery = SerializeQuery(m_query);
    m_pProcess->write(strQuery.data(), static_cast<qint64>(strQuery.size()));
    m_pProcess->closeWriteChannel();
    m_pTimeout->start(kParseSeconds * 1000);
    emit Changed();
}

void CBaseVirtualsLook::OnFinished()
{
    if (!m_pProcess)
        return;
    m_pTimeout->stop();
    const QByteArray output = m_pProcess->readAllStandardOutput();
    const bool bCrashed = m_pProcess->exitStatus() == QProcess::CrashExit ||
                          m_pProcess->error() == QProcess::FailedToStart;
    m_pProcess->disconnect(this);
    m_pProcess->deleteLater();
    m_pProcess = nullptr;

    CVirtualsResult result;
    if (bCrashed ||
        !DeserializeVirtuals(
            std::string_view(output.constData(), static_cast<std::size_t>(output.size())), result))
    {
        result = {};
        result.m_strError = "libclang stopped while parsing " + m_query.m_strHeader;
    }
    KeepCachedVirtuals(m_query, CacheFolderPath(), result);
    Show(result);
}

void CBaseVirtualsLook::OnTimeout()
{
    if (!m_pProcess)
        return;
    StopProcess();
    CVirtualsResult result;
    result.m_strError = "parsing " + m_query.m_strHeader + " took over " +
                        std::to_string(kParseSeconds) + " s: stopped";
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
