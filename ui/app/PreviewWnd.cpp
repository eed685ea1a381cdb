#include "PreviewWnd.h"

#include "DesktopFormatter.h"
#include "NewClassDlg.h"
#include "OverridesPane.h"
#include "RunModel.h"
#include "TolvaneMainFrame.h"
#include "WindowPlacement.h"
#include "document/SettingsLocation.h"
#include "document/StyleFile.h"
#include "document/StyleTexts.h"
#include "framework/core/ResourceText.h"
#include "framework/frames/ControlBars.h"
#include "framework/platform/AccessibleFrame.h"
#include "framework/platform/BesidePlacement.h"
#include "framework/platform/WindowSystem.h"
#include "framework/widgets/CodeView.h"
#include "generator/DateBlindLines.h"
#include "resources/ResourceIds.h"
#include "support/Clock.h"
#include "support/CodePage1252.h"
#include "support/LineDiff.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

// The size the window would like beside the main window, and the least it is of use
// at, in pixels.
constexpr int kWantedWidth = 720;
constexpr int kWantedHeight = 480;
constexpr int kMinimumWidth = 360;
constexpr int kMinimumHeight = 200;
// A frame of the screen, in milliseconds.
constexpr qint64 kFrameMs = 16;

// The control picture that stands for a CR that ends no line.
constexpr char16_t kCrPicture = 0x240D;

// Columns are counted on the result, so a CR is replaced by exactly one character and text and
// ranges stay in step. ToDisplay removes a line end's CR before it calls this, so only the others
// turn into pictures.
QString Decode(std::string_view strBytes, TextEncoding nEncoding)
{
    QString str = nEncoding == TextEncoding::Utf8
                      ? QString::fromUtf8(strBytes.data(), static_cast<qsizetype>(strBytes.size()))
                      : QString::fromStdString(Cp1252ToUtf8(strBytes));
    str.replace(u'\r', QChar(kCrPicture));
    return str;
}

// A file's bytes as the lines a view shows, with the substituted variables' ranges.
struct CDisplayText
{
    QStringList m_lines;
    // One entry for each line of m_lines, empty where nothing was substituted: pairs of start
    // column and length, counted in QString characters and not in bytes.
    std::vector<std::vector<std::pair<int, int>>> m_ranges;
};

// Turns byte spans of the whole file into columns of single lines. Lines and spans are walked
// once, side by side, so the spans must come in ascending order of their start. In the UTF-8 line
// "é = X" a span at byte 5 becomes column 4, as é takes two bytes but one QString character.
CDisplayText ToDisplay(const CPreviewFile& file, TextEncoding nEncoding)
{
    CDisplayText text;
    std::size_t nOffset = 0;
    std::size_t nSpan = 0;
    const std::vector<CByteSpan>& spans = file.m_variables;
    for (std::string_view strLine : SplitLines(file.m_strBytes))
    {
        std::string_view strContent = strLine;
        if (!strContent.empty() && strContent.back() == '\n')
            strContent.remove_suffix(1);
        // The LF must go first, or the CR before it would not be last. Just one CR goes: a line
        // ending in CR CR LF keeps its first CR, which is then shown as a picture.
        if (!strContent.empty() && strContent.back() == '\r')
            strContent.remove_suffix(1);
        text.m_lines << Decode(strContent, nEncoding);

        std::vector<std::pair<int, int>> ranges;
        const std::size_t nEnd = nOffset + strContent.size();
        while (nSpan < spans.size() && spans[nSpan].m_nStart < nEnd)
        {
            const CByteSpan& span = spans[nSpan];
            // A span that starts among the previous line's end bytes was not taken there, as it
            // lies beyond that line's text. It has no column in this line either, so it is passed
            // over without a range.
            if (span.m_nStart >= nOffset)
            {
                const std::size_t nStop = std::min(nEnd, span.m_nStart + span.m_nLength);
                const auto nColumn =
                    Decode(strContent.substr(0, span.m_nStart - nOffset), nEncoding).size();
                const auto nLength =
                    Decode(strContent.substr(span.m_nStart - nOffset, nStop - span.m_nStart),
                           nEncoding)
                        .size();
                ranges.emplace_back(static_cast<int>(nColumn), static_cast<int>(nLength));
            }
            ++nSpan;
        }
        text.m_ranges.push_back(std::move(ranges));
        // Advances by the line with its end bytes, since the spans' offsets count those too.
        nOffset += strLine.size();
    }
    return text;
}

QString FileNameOf(const std::string& strPath)
{
    return QFileInfo(QString::fromStdString(strPath)).fileName();
}

QString DiskStateText(const CPreviewFile& file, std::size_t nDiffering)
{
    switch (file.m_nDiskState)
    {
    case DiskState::New:
        return ResString(IDS_PREVIEW_NEW_FILE);
    case DiskState::NoFolder:
        return ResString(IDS_PREVIEW_NO_FOLDER);
    case DiskState::Identical:
        return ResString(IDS_PREVIEW_IDENTICAL);
    case DiskState::Unreadable:
        return ResString(IDS_PREVIEW_UNREADABLE);
    case DiskState::Replaces:
        break;
    }
    return nDiffering == 1 ? ResString(IDS_PREVIEW_REPLACES_ONE)
                           : ResString(IDS_PREVIEW_REPLACES).arg(nDiffering);
}

QWidget* MakePane(QLabel* pState, CCodeView* pView)
{
    auto* pPane = new QWidget;
    auto* pLayout = new QVBoxLayout(pPane);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    pState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The heading is the pane's label for screen readers.
    pState->setBuddy(pView);
    pLayout->addWidget(pState);
    pLayout->addWidget(pView, 1);
    return pPane;
}

} // namespace

CPreviewWnd::CPreviewWnd(CTolvaneMainFrame* pMainFrame)
    : QWidget(nullptr, Qt::Window), m_pMainFrame(pMainFrame),
      m_pPlacement(new CWindowPlacement(this)), m_pPages(new QStackedWidget),
      m_pMessage(new QLabel), m_pMessageIcon(new QLabel), m_pHeaderState(new QLabel),
      m_pImplementationState(new QLabel), m_pHeaderView(new CCodeView),
      m_pImplementationView(new CCodeView), m_pCMakeState(new QLabel), m_pCMakeView(new CCodeView),
      m_pStatus(new QLabel), m_model(pMainFrame->RunModel()),
      m_pOverrides(new COverridesPane(m_model))
{
    // The window goes with the main window; it must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // It opens beside the window the user works in and leaves the keyboard there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A frame named by its title for screen readers, as the main window is.
    ShowAsAccessibleFrame(this);
    setWindowTitle(ResString(IDS_PREVIEW_TITLE_NONE));
    setWindowIcon(pMainFrame->windowIcon());

    auto* pSplitter = new QSplitter(Qt::Vertical);
    pSplitter->addWidget(MakePane(m_pHeaderState, m_pHeaderView));
    pSplitter->addWidget(MakePane(m_pImplementationState, m_pImplementationView));
    m_pCMakePane = MakePane(m_pCMakeState, m_pCMakeView);
    m_pCMakePane->hide();
    pSplitter->addWidget(m_pCMakePane);
    m_pCMakeView->setAccessibleName(ResString(IDS_PREVIEW_CMAKE_PANE));
    pSplitter->setChildrenCollapsible(false);
    // Screen readers take the panes in the order of the splitter's children, which its
    // handles leave otherwise than the panes are on the screen: top to bottom.
    for (int n = 0; n < pSplitter->count(); ++n)
        pSplitter->widget(n)->raise();
    m_pHeaderView->setAccessibleName(ResString(IDS_PREVIEW_HEADER_PANE));
    m_pImplementationView->setAccessibleName(ResString(IDS_PREVIEW_IMPLEMENTATION_PANE));

    auto* pMessagePage = new QWidget;
    auto* pMessageLayout = new QHBoxLayout(pMessagePage);
    auto* pIcon = m_pMessageIcon;
    pIcon->setAlignment(Qt::AlignTop);
    m_pMessage->setWordWrap(true);
    m_pMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pMessageLayout->addWidget(pIcon);
    pMessageLayout->addWidget(m_pMessage, 1);

    // The base class's functions to override stand beside the files they go into.
    auto* pBeside = new QSplitter(Qt::Horizontal);
    pBeside->addWidget(pSplitter);
    pBeside->addWidget(m_pOverrides);
    pBeside->setStretchFactor(0, 3);
    pBeside->setStretchFactor(1, 1);
    pBeside->setChildrenCollapsible(false);
    for (int n = 0; n < pBeside->count(); ++n)
        pBeside->widget(n)->raise();
    m_pPages->addWidget(pBeside);
    m_pPages->addWidget(pMessagePage);

    auto* pStatusBar = new QStatusBar;
    pStatusBar->setSizeGripEnabled(true);
    // A long status (a style's path, a note) is cut, not a reason to widen the window.
    m_pStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pStatusBar->addWidget(m_pStatus, 1);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(4, 4, 4, 0);
    pLayout->setSpacing(2);
    pLayout->addWidget(m_pPages, 1);
    pLayout->addWidget(pStatusBar);

    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CPreviewWnd::Refresh);
    // Whatever changes in the run, the files are built again.
    connect(&m_model, &CRunModel::changed, this, &CPreviewWnd::RequestRefresh);
    m_minuteTimer.setSingleShot(true);
    m_minuteTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, &CPreviewWnd::RequestRefresh);

    // The main window's keys work here too: New, Open, Save, the Little Help (F1),
    // the keys between the document windows.
    pMainFrame->ShareKeysWith(this);
    // F6 goes back to the window the user came from: the Create Class dialog while it
    // is open (whose F6 comes here), else the main window.
    auto* pBack = new QShortcut(QKeySequence(Qt::Key_F6), this);
    pBack->setContext(Qt::WindowShortcut);
    connect(pBack, &QShortcut::activated, this, &CPreviewWnd::ReturnFromOverrides);

    Refresh();
    // Where it was left, unless that place now covers the main window's menu bar or
    // status bar, or more of it than a place of its own would (the main window has
    // moved or grown since).
    const QRect beside = BesideMainFrame();
    if (const std::optional<QRect> stored = pMainFrame->StoredPreviewRect())
    {
        const QRect reachable = WithReachableTitleBar(*stored, *this);
        const bool bPlaceAnew = CanPlaceWindows() && HidesMoreThan(reachable, beside);
        m_pPlacement->SetNormalFrameRect(bPlaceAnew ? beside : reachable);
    }
    else
        m_pPlacement->SetNormalFrameRect(beside);
    show();
    SetWindowOwner(this, pMainFrame);
}

CPreviewWnd::~CPreviewWnd()
{
    // First, so that the formatter calls back no more while the window goes.
    DesktopFormatter().Forget(kPreviewFormatQueue);
}

QRect CPreviewWnd::BesideMainFrame() const
{
    const QRect frame = m_pMainFrame->frameGeometry();
    QScreen* pScreen =
        m_pMainFrame->screen() ? m_pMainFrame->screen() : QGuiApplication::primaryScreen();
    const QRect screen = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize wanted(std::clamp(screen.width() / 2, kMinimumWidth, kWantedWidth),
                       std::max(frame.height(), kWantedHeight));
    int nKeepTop = 0;
    int nKeepBottom = 0;
    KeptEdges(nKeepTop, nKeepBottom);
    return PlaceBeside(frame, screen, wanted, QSize(kMinimumWidth, kMinimumHeight), nKeepTop,
                       nKeepBottom);
}

void CPreviewWnd::KeptEdges(int& nKeepTop, int& nKeepBottom) const
{
    // Over the main window the Preview leaves the title bar and the menu bar
    // uncovered, and the status bar with the frame below it.
    const QRect frame = m_pMainFrame->frameGeometry();
    const QRect client = m_pMainFrame->geometry();
    nKeepTop = client.top() - frame.top();
    if (const QMenuBar* pMenuBar = m_pMainFrame->menuBar(); pMenuBar && pMenuBar->isVisible())
        nKeepTop += pMenuBar->height();
    nKeepBottom = frame.bottom() - client.bottom();
    if (const QStatusBar* pStatusBar = m_pMainFrame->StatusBar();
        pStatusBar && pStatusBar->isVisible())
        nKeepBottom += pStatusBar->height();
}

bool CPreviewWnd::HidesMoreThan(const QRect& rect, const QRect& other) const
{
    const QRect frame = m_pMainFrame->frameGeometry();
    int nKeepTop = 0;
    int nKeepBottom = 0;
    KeptEdges(nKeepTop, nKeepBottom);
    const QRect top(frame.left(), frame.top(), frame.width(), nKeepTop);
    const QRect bottom(frame.left(), frame.bottom() + 1 - nKeepBottom, frame.width(), nKeepBottom);
    const bool bCoversKept = rect.intersects(top) || rect.intersects(bottom);
    const bool bOtherCoversKept = other.intersects(top) || other.intersects(bottom);
    if (bCoversKept != bOtherCoversKept)
        return bCoversKept;
    return CoveredArea(rect, frame) > CoveredArea(other, frame);
}

void CPreviewWnd::FocusOverrides()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (m_pPages->currentIndex() != 0)
        m_pPages->setCurrentIndex(0);
    m_pOverrides->List()->setFocus(Qt::ShortcutFocusReason);
}

void CPreviewWnd::ReturnFromOverrides()
{
    QWidget* pBack = m_model.Editor();
    if (!pBack)
        pBack = m_pMainFrame;
    pBack->raise();
    pBack->activateWindow();
}

QRect CPreviewWnd::NormalFrameRect() const
{
    return m_pPlacement->NormalFrameRect();
}

void CPreviewWnd::RequestRefresh()
{
    if (m_refreshTimer.isActive())
        return;
    // One rebuild a frame at most, and after a slow one a pause twice as long, so that
    // typing into long texts stays smooth; a key after a pause shows at once.
    const qint64 nPause = std::clamp<qint64>(2 * m_nLastCostMs, kFrameMs, 300);
    const qint64 nSince = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : nPause;
    m_refreshTimer.start(static_cast<int>(std::max<qint64>(0, nPause - nSince)));
}

void CPreviewWnd::FollowTheMinute()
{
    // A little past the minute's first millisecond, so that the clock reads the new one.
    constexpr qint64 kMinuteMs = 60 * 1000;
    constexpr qint64 kPast = 50;
    const qint64 nNow = QDateTime::currentMSecsSinceEpoch();
    m_minuteTimer.start(static_cast<int>(kMinuteMs - nNow % kMinuteMs + kPast));
}

void CPreviewWnd::Refresh()
{
    m_refreshTimer.stop();
    m_sinceRefresh.start();
    FollowTheMinute();
    QElapsedTimer cost;
    cost.start();
    // clang-format works on the formatter's thread: the texts it has formatted
    // already come from there, the others it is given after this build, which is then
    // made again once they are done.
    CKnownOnlyFormatter formatter(DesktopFormatter());
    const CClassPreview shown = m_preview;
    m_bStyleTexts = false;
    m_bStyleNamesTexts = false;
    // Without a class name nothing is named the same yet: the run only waits for one.
    if (!m_model.HasRun() || m_model.Inputs().m_spec.m_strClassName.empty())
    {
        m_preview = CClassPreview();
        m_preview.m_strRefusal =
            (m_model.HasRun() ? ResString(IDS_PREVIEW_NO_CLASS) : m_model.NoRunNote())
                .toStdString();
    }
    else
    {
        // The style of the folder the header goes to, as Create Files finds it; a
        // style file that cannot be used is what the run would say.
        CStyleInEffect style;
        CStyleFault fault;
        CStyleTexts texts;
        if (m_model.LookUpRunStyle(style, fault) && m_model.ChooseTexts(style, texts, fault))
        {
            style.m_style.m_bTextsEncoded = texts.m_bEncoded;
            const CRunInputs& inputs = m_model.Inputs();
            CMoreOptions more = inputs.m_more;
            more.m_overrides = m_model.ChosenOverrides();
            more.m_baseFacts = m_model.BaseFacts();
            m_preview =
                PreviewClassFiles(inputs.m_spec, more, texts.m_strHeader, texts.m_strImplementation,
                                  CurrentTime(), style, CacheFolderPath(), &formatter);
            m_model.FollowBase(m_preview.m_header.m_strPath, style.m_style);
            m_bStyleTexts = texts.m_bFromStyle;
            m_bStyleNamesTexts = HasStyleTexts(style.m_style);
        }
        else
        {
            m_preview = CClassPreview();
            m_preview.m_strRefusal = StyleFaultMessage(fault).toStdString();
        }
    }

    m_bFormatting = !formatter.Missing().empty();
    if (m_bFormatting)
    {
        // What shows stays until the formatted text comes, the status saying why.
        m_preview = shown;
        QPointer<CPreviewWnd> pThis(this);
        DesktopFormatter().Submit(kPreviewFormatQueue, formatter.Missing(),
                                  [pThis]
                                  {
                                      QMetaObject::invokeMethod(
                                          pThis.data(),
                                          [pThis]
                                          {
                                              if (pThis)
                                                  pThis->RequestRefresh();
                                          },
                                          Qt::QueuedConnection);
                                  });
        m_pStatus->setText(ResString(IDS_PREVIEW_FORMATTING));
    }
    else if (!m_preview.m_strRefusal.empty())
    {
        ShowMessage(QString::fromStdString(m_preview.m_strRefusal));
        // clang-format's failure stays in sight in the status line too.
        if (m_preview.m_bFormatFailed)
            m_pStatus->setText(QString::fromStdString(m_preview.m_strRefusal).section(u'\n', 0, 0));
    }
    else
    {
        ShowFile(m_preview.m_header, m_pHeaderView, m_pHeaderState);
        ShowFile(m_preview.m_implementation, m_pImplementationView, m_pImplementationState);
        if (m_preview.m_bHasCMake)
        {
            // The list's text as it stands in the file (UTF-8 as a rule), the lines that
            // the edit adds marked.
            CDisplayText text = ToDisplay(m_preview.m_cmake, TextEncoding::Utf8);
            m_pCMakeView->SetLines(text.m_lines, std::move(text.m_ranges));
            m_pCMakeView->SetLineMarks(
                m_preview.m_cmake.m_nDiskState == DiskState::Replaces
                    ? MarkLines(m_preview.m_cmake.m_strOnDisk, m_preview.m_cmake.m_strBytes)
                    : CLineMarks());
            m_pCMakeState->setText(QString::fromStdString(m_preview.m_strCMakeSummary));
        }
        m_pCMakePane->setVisible(m_preview.m_bHasCMake);
        m_pPages->setCurrentIndex(0);
        setWindowTitle(ResString(IDS_PREVIEW_TITLE)
                           .arg(FileNameOf(m_preview.m_header.m_strPath),
                                FileNameOf(m_preview.m_implementation.m_strPath)));
        const std::string& strBytes = m_preview.m_header.m_strBytes;
        const std::size_t nLf = strBytes.find('\n');
        const bool bCrLf = nLf == std::string::npos || (nLf > 0 && strBytes[nLf - 1] == '\r');
        QString strStatus =
            ResString(bCrLf ? IDS_PREVIEW_CRLF : IDS_PREVIEW_LF) + QStringLiteral(", ") +
            ResString(m_preview.m_nEncoding == TextEncoding::Utf8 ? IDS_PREVIEW_UTF8
                                                                  : IDS_PREVIEW_CP1252);
        if (!m_preview.m_strStyleFile.empty())
            strStatus +=
                QStringLiteral(", ") +
                ResString(IDS_PREVIEW_STYLE).arg(QString::fromStdString(m_preview.m_strStyleFile));
        // Which texts: the style's own, or the document's where the style has texts
        // that a document typed into does not take.
        if (m_bStyleTexts)
            strStatus +=
                QStringLiteral(", ") +
                ResString(IDS_PREVIEW_TEXTS).arg(QString::fromStdString(m_preview.m_strStyleFile));
        else if (m_bStyleNamesTexts)
            strStatus += QStringLiteral(", ") + ResString(IDS_PREVIEW_TEXTS_DOCUMENT);
        if (m_preview.m_bHasCMake)
            strStatus += QStringLiteral(", ") + QString::fromStdString(m_preview.m_strCMakeSummary);
        for (const std::string& strNote : m_preview.m_notes)
            strStatus += QStringLiteral("; ") + QString::fromStdString(strNote);
        m_pStatus->setText(strStatus);
    }
    m_nLastCostMs = cost.elapsed();
}

void CPreviewWnd::ShowMessage(const QString& strText)
{
    // What the Preview waits for is told as information; what a run would refuse, as
    // a warning.
    const bool bWaiting =
        strText == ResString(IDS_PREVIEW_NO_CLASS) || strText == ResString(IDS_PREVIEW_NO_DOCUMENT);
    m_pMessageIcon->setPixmap(style()
                                  ->standardIcon(bWaiting ? QStyle::SP_MessageBoxInformation
                                                          : QStyle::SP_MessageBoxWarning)
                                  .pixmap(32, 32));
    m_pMessageIcon->setAccessibleName(bWaiting ? ResString(IDS_PREVIEW_NOTE)
                                               : ResString(IDS_PREVIEW_WARNING));
    m_pMessage->setText(strText);
    m_pPages->setCurrentIndex(1);
    setWindowTitle(ResString(IDS_PREVIEW_TITLE_NONE));
    m_pStatus->clear();
}

void CPreviewWnd::ShowFile(const CPreviewFile& file, CCodeView* pView, QLabel* pState)
{
    CDisplayText text = ToDisplay(file, m_preview.m_nEncoding);
    pView->SetLines(text.m_lines, std::move(text.m_ranges));
    CLineMarks marks;
    // A run at a later minute with the same options: the date lines are no change.
    const bool bOnlyDates = DiffersOnlyInDates(file);
    // Comes before the test for Replaces: the plain comparison would mark the date lines and count
    // them as differing.
    if (bOnlyDates)
    {
        const CLineKeys keys = DateBlindKeys(file);
        marks = MarkLines(file.m_strOnDisk, file.m_strBytes, &keys);
    }
    else if (file.m_nDiskState == DiskState::Replaces)
        marks = MarkLines(file.m_strOnDisk, file.m_strBytes);
    // Set in each case: a file that is no longer on disk gets empty marks in place of the earlier
    // ones.
    pView->SetLineMarks(marks);
    // An '&' of a file name shows as itself: the heading is its pane's label.
    pState->setText(
        ResString(IDS_PREVIEW_FILE_STATE)
            .arg(FileNameOf(file.m_strPath), bOnlyDates ? ResString(IDS_PREVIEW_ONLY_DATE)
                                                        : DiskStateText(file, marks.m_nDiffering))
            .replace(u'&', QStringLiteral("&&")));
}

// The label keeps the last file's text while the message page shows, so the page is checked first.
// ShowFile doubled each '&' for the label; WithoutMnemonic turns that back.
QString CPreviewWnd::HeaderState() const
{
    return m_pPages->currentIndex() == 0 ? WithoutMnemonic(m_pHeaderState->text()) : QString();
}

QString CPreviewWnd::ImplementationState() const
{
    return m_pPages->currentIndex() == 0 ? WithoutMnemonic(m_pImplementationState->text())
                                         : QString();
}

bool CPreviewWnd::ShowsCMakeLists() const
{
    return m_pPages->currentIndex() == 0 && m_preview.m_bHasCMake;
}

QString CPreviewWnd::CMakeState() const
{
    return ShowsCMakeLists() ? m_pCMakeState->text() : QString();
}

QString CPreviewWnd::StatusText() const
{
    return m_pStatus->text();
}

QString CPreviewWnd::MessageText() const
{
    return m_pPages->currentIndex() == 1 ? m_pMessage->text() : QString();
}

void CPreviewWnd::keyPressEvent(QKeyEvent* pEvent)
{
    // Escape closes the window, as the close box does.
    if (pEvent->key() == Qt::Key_Escape && pEvent->modifiers() == Qt::NoModifier)
    {
        // close() leads to closeEvent, so the main window hears of Escape as it does of the close
        // box. It may destroy this object, so nothing follows but the return.
        close();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void CPreviewWnd::closeEvent(QCloseEvent* pEvent)
{
    pEvent->accept();
    // The last step: the main window destroys this object in answer, so no member may be used
    // after it.
    m_pMainFrame->OnPreviewClosed();
}

bool CPreviewWnd::event(QEvent* pEvent)
{
    // Back in the window, the user may have changed the files on disk meanwhile.
    if (pEvent->type() == QEvent::WindowActivate)
        RequestRefresh();
    else if (pEvent->type() == QEvent::Show)
        SetWindowOwner(this, m_pMainFrame);
    return QWidget::event(pEvent);
}
