#include "OverridesPane.h"

#include "document/SettingsLocation.h"
#include "framework/core/ResourceText.h"
#include "framework/widgets/CheckList.h"
#include "generator/project/BaseVirtuals.h"
#include "generator/project/VirtualsCache.h"
#include "resources/ResourceIds.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// A parse that takes longer is stopped.
constexpr int kParseSeconds = 20;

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

COverridesPane::COverridesPane(QWidget* pParent)
    : QWidget(pParent), m_pState(new QLabel), m_pBusy(new QProgressBar), m_pList(new CCheckList),
      m_pTimeout(new QTimer(this)), m_pLookDelay(new QTimer(this))
{
    auto* pHeading = new QLabel(ResString(IDS_OVERRIDES_HEADING));
    pHeading->setBuddy(m_pList);
    m_pList->setAccessibleName(ResString(IDS_OVERRIDES_PANE));
    // Beside the two files the pane takes what room is left: its texts wrap or are
    // cut rather than widen the window.
    setMinimumWidth(160);
    m_pList->setMinimumWidth(120);
    m_pState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pState->setWordWrap(true);
    m_pState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pBusy->setRange(0, 0); // busy, without a measure of how far
    m_pBusy->setTextVisible(false);
    m_pBusy->setAccessibleName(ResString(IDS_OVERRIDES_BUSY));
    m_pBusy->hide();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    pLayout->addWidget(pHeading);
    pLayout->addWidget(m_pBusy);
    pLayout->addWidget(m_pState);
    pLayout->addWidget(m_pList, 1);

    m_pTimeout->setSingleShot(true);
    connect(m_pTimeout, &QTimer::timeout, this, &COverridesPane::OnTimeout);
    m_pLookDelay->setSingleShot(true);
    connect(m_pLookDelay, &QTimer::timeout, this, &COverridesPane::Look);
    connect(m_pList, &QListWidget::itemChanged, this, &COverridesPane::OnItemChanged);
    ShowState(ResString(IDS_OVERRIDES_NO_BASE));
}

COverridesPane::~COverridesPane()
{
    if (m_pProcess)
    {
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
}

void COverridesPane::SetParserProgram(const QString& strPath)
{
    ParserProgram() = strPath;
}

void COverridesPane::Follow(const std::string& strBase, const std::string& strHeaderPath,
                            const COutputStyle& style)
{
    if (LookKey(strBase, strHeaderPath, style) == m_strLookKey && !m_pLookDelay->isActive())
        return;
    m_strWantedBase = strBase;
    m_strWantedHeader = strHeaderPath;
    m_wantedStyle = style;
    // Without a base or without a style there is nothing to read: the pane says so at
    // once. A base being typed is read once the typing stops.
    if (strBase.empty() || style.m_strStyleFolder.empty())
    {
        m_pLookDelay->stop();
        Look();
        return;
    }
    m_pLookDelay->start(300);
}

void COverridesPane::LookNow()
{
    if (!m_pLookDelay->isActive())
        return;
    m_pLookDelay->stop();
    Look();
}

void COverridesPane::Look()
{
    const std::string strKey = LookKey(m_strWantedBase, m_strWantedHeader, m_wantedStyle);
    if (strKey == m_strLookKey)
        return;
    m_strLookKey = strKey;
    m_strBase = m_strWantedBase;
    if (m_pProcess)
    {
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
    }
    m_pTimeout->stop();

    CVirtualsResult result;
    if (m_strBase.empty())
    {
        m_functions.clear();
        m_baseFacts = {};
        m_pList->clear();
        ShowState(ResString(IDS_OVERRIDES_NO_BASE));
        emit ChoiceChanged();
        return;
    }
    if (!MakeBaseVirtualsQuery(m_strBase, m_strWantedHeader, m_wantedStyle, m_query,
                               result.m_strError, CacheFolderPath()))
    {
        Show(result);
        return;
    }
    if (ReadCachedVirtuals(m_query, CacheFolderPath(), result))
    {
        Show(result);
        return;
    }
    Start();
}

void COverridesPane::Start()
{
    m_functions.clear();
    m_baseFacts = {};
    m_pList->clear();
    ShowState(ResString(IDS_OVERRIDES_READING).arg(QString::fromStdString(m_strBase)));
    m_pBusy->show();

    m_pProcess = new QProcess(this);
    m_pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    m_pProcess->setStandardErrorFile(QProcess::nullDevice());
    connect(m_pProcess, &QProcess::finished, this, &COverridesPane::OnFinished);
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
}

void COverridesPane::OnFinished()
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

void COverridesPane::OnTimeout()
{
    if (!m_pProcess)
        return;
    m_pProcess->disconnect(this);
    m_pProcess->kill();
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
    CVirtualsResult result;
    result.m_strError = "parsing " + m_query.m_strHeader + " took over " +
                        std::to_string(kParseSeconds) + " s: stopped";
    Show(result);
}

void COverridesPane::Show(const CVirtualsResult& result)
{
    m_pBusy->hide();
    m_functions = result.m_functions;
    m_baseFacts = result.m_baseFacts;
    m_bFilling = true;
    m_pList->clear();
    for (const CVirtualFunction& function : m_functions)
    {
        auto* pItem = new QListWidgetItem(QString::fromStdString(function.Declaration()) +
                                          (function.m_bPure ? QStringLiteral(" = 0") : QString()));
        pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Typing in the list goes by the function's name, not by its result type.
        pItem->setData(Qt::UserRole, QString::fromStdString(function.m_strName));
        bool bTicked = function.m_bPure;
        if (const auto itBase = m_choices.find(m_strBase); itBase != m_choices.end())
        {
            const auto it = itBase->second.m_ticks.find(function.Key());
            bTicked = it != itBase->second.m_ticks.end() ? it->second
                                                         : bTicked && !itBase->second.m_bOthersOff;
        }
        pItem->setCheckState(bTicked ? Qt::Checked : Qt::Unchecked);
        pItem->setToolTip(QString::fromStdString(std::string(AccessName(function.m_nAccess)) +
                                                 ", " + function.m_strClass));
        m_pList->addItem(pItem);
    }
    m_bFilling = false;
    if (!result.m_strError.empty())
        ShowState(QString::fromStdString(result.m_strError));
    else if (m_functions.empty())
        ShowState(QString::fromStdString(m_strBase + std::string(kNoVirtualsSuffix)));
    else
        ShowState({});
    emit ChoiceChanged();
}

void COverridesPane::ShowState(const QString& strText)
{
    m_pState->setText(strText);
    m_pState->setVisible(!strText.isEmpty());
}

void COverridesPane::OnItemChanged(QListWidgetItem* pItem)
{
    if (m_bFilling)
        return;
    const int nRow = m_pList->row(pItem);
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_functions.size())
        return;
    m_choices[m_strBase].m_ticks[m_functions[static_cast<std::size_t>(nRow)].Key()] =
        pItem->checkState() == Qt::Checked;
    emit ChoiceChanged();
}

void COverridesPane::KeepRunChoices(const std::string& strBase,
                                    const std::vector<CVirtualFunction>& chosen)
{
    if (strBase.empty() || m_choices.contains(strBase))
        return;
    CBaseChoices& choices = m_choices[strBase];
    for (const CVirtualFunction& function : chosen)
        choices.m_ticks[function.Key()] = true;
    choices.m_bOthersOff = true;
}

std::vector<CVirtualFunction> COverridesPane::Chosen(const std::string& strBase) const
{
    std::vector<CVirtualFunction> chosen;
    if (strBase != m_strBase)
        return chosen;
    for (int n = 0; n < m_pList->count() && static_cast<std::size_t>(n) < m_functions.size(); ++n)
        if (m_pList->item(n)->checkState() == Qt::Checked)
            chosen.push_back(m_functions[static_cast<std::size_t>(n)]);
    return chosen;
}

CBaseMembersFacts COverridesPane::BaseFacts(const std::string& strBase) const
{
    return strBase == m_strBase ? m_baseFacts : CBaseMembersFacts();
}

QListWidget* COverridesPane::List() const
{
    return m_pList;
}

bool COverridesPane::IsBusy() const
{
    return m_pProcess != nullptr || m_pLookDelay->isActive();
}

QString COverridesPane::StateText() const
{
    return m_pState->text();
}
