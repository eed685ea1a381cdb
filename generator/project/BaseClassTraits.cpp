/*
 * Fills in the traits of a base class from the cheapest source that knows it. BaseClassTraits
 * answers for a standard class from name tables, then tries the Qt tables for an unqualified name,
 * and reads a file only for a project header, whose text goes to ClassTraitsInHeader. That
 * function does no real parsing: it blanks the comments, finds the class's head by whole-word
 * search, and looks for fixed spellings in the text with all blanks removed. What neither tables
 * nor text settle keeps the value a new CBaseClassTraits starts with.
 */
#include "BaseClassTraits.h"
#include "generator/model/CppNames.h"

#include "support/Ascii.h"
#include "support/UserFile.h"

#include <algorithm>
#include <iterator>

namespace
{

// Qt's classes that are derived from to make classes of one's own, and whose
// constructor takes the parent alone.
constexpr std::string_view kQObjectClasses[] = {
    "QAbstractAnimation",
    "QAbstractItemDelegate",
    "QAbstractItemModel",
    "QAbstractListModel",
    "QAbstractProxyModel",
    "QAbstractTableModel",
    "QAction",
    "QActionGroup",
    "QAnimationGroup",
    "QBuffer",
    "QButtonGroup",
    "QCompleter",
    "QDataWidgetMapper",
    "QEventLoop",
    "QFile",
    "QFileSystemModel",
    "QFileSystemWatcher",
    "QGraphicsScene",
    "QIODevice",
    "QIdentityProxyModel",
    "QItemDelegate",
    "QLocalServer",
    "QLocalSocket",
    "QMovie",
    "QNetworkAccessManager",
    "QNetworkReply",
    "QObject",
    "QParallelAnimationGroup",
    "QProcess",
    "QPropertyAnimation",
    "QSequentialAnimationGroup",
    "QSettings",
    "QShortcut",
    "QSignalMapper",
    "QSortFilterProxyModel",
    "QStandardItemModel",
    "QStringListModel",
    "QStyledItemDelegate",
    "QSyntaxHighlighter",
    "QSystemTrayIcon",
    "QTcpServer",
    "QTcpSocket",
    "QTextDocument",
    "QThread",
    "QThreadPool",
    "QTimer",
    "QTranslator",
    "QUdpSocket",
    "QUndoGroup",
    "QUndoStack",
    "QValidator",
    "QVariantAnimation",
};

// The widgets and layouts, whose constructor takes a QWidget* parent alone.
constexpr std::string_view kQWidgetClasses[] = {
    "QAbstractButton",
    "QAbstractItemView",
    "QAbstractScrollArea",
    "QAbstractSlider",
    "QAbstractSpinBox",
    "QCalendarWidget",
    "QCheckBox",
    "QColorDialog",
    "QColumnView",
    "QComboBox",
    "QCommandLinkButton",
    "QDateEdit",
    "QDateTimeEdit",
    "QDial",
    "QDialog",
    "QDialogButtonBox",
    "QDockWidget",
    "QDoubleSpinBox",
    "QErrorMessage",
    "QFileDialog",
    "QFocusFrame",
    "QFontComboBox",
    "QFontDialog",
    "QFormLayout",
    "QFrame",
    "QGraphicsView",
    "QGridLayout",
    "QGroupBox",
    "QHBoxLayout",
    "QInputDialog",
    "QKeySequenceEdit",
    "QLCDNumber",
    "QLabel",
    "QLayout",
    "QLineEdit",
    "QListView",
    "QListWidget",
    "QMainWindow",
    "QMdiArea",
    "QMdiSubWindow",
    "QMenu",
    "QMenuBar",
    "QMessageBox",
    "QOpenGLWidget",
    "QPlainTextEdit",
    "QProgressBar",
    "QProgressDialog",
    "QPushButton",
    "QRadioButton",
    "QScrollArea",
    "QScrollBar",
    "QSizeGrip",
    "QSlider",
    "QSpinBox",
    "QSplitter",
    "QStackedLayout",
    "QStackedWidget",
    "QStatusBar",
    "QTabBar",
    "QTabWidget",
    "QTableView",
    "QTableWidget",
    "QTextBrowser",
    "QTextEdit",
    "QTimeEdit",
    "QToolBar",
    "QToolBox",
    "QToolButton",
    "QTreeView",
    "QTreeWidget",
    "QUndoView",
    "QVBoxLayout",
    "QWidget",
    "QWizard",
    "QWizardPage",
};

// The standard library's classes with a virtual destructor: the exceptions, the
// streams, the error categories and memory resources.
constexpr std::string_view kPolymorphicStandard[] = {"bad_",   "error", "exception",      "failure",
                                                     "stream", "buf",   "memory_resource"};

// The standard exceptions that are made from a message, with no default constructor.
constexpr std::string_view kMessageExceptions[] = {
    "std::domain_error",     "std::filesystem::filesystem_error",
    "std::format_error",     "std::future_error",
    "std::invalid_argument", "std::ios_base::failure",
    "std::length_error",     "std::logic_error",
    "std::out_of_range",     "std::overflow_error",
    "std::range_error",      "std::regex_error",
    "std::runtime_error",    "std::system_error",
    "std::underflow_error",
};

// The standard classes that cannot be copied.
constexpr std::string_view kUncopyableStandard[] = {
    "std::error_category",
    "std::fstream",
    "std::ifstream",
    "std::iostream",
    "std::istream",
    "std::istringstream",
    "std::mutex",
    "std::ofstream",
    "std::ostream",
    "std::ostringstream",
    "std::pmr::memory_resource",
    "std::recursive_mutex",
    "std::shared_mutex",
    "std::stringstream",
    "std::thread",
};

// Takes the array by reference so that its size is deduced; the search is linear, so these tables
// need no order.
template <std::size_t N> bool IsIn(const std::string_view (&table)[N], std::string_view str)
{
    return std::find(std::begin(table), std::end(table), str) != std::end(table);
}

// Bounds the memory and time one header can cost: 1024 * 1024 is 1,048,576 bytes.
constexpr std::size_t kMaxHeaderBytes = 1024 * 1024;

// Keeps a name from matching inside a longer one: "QAction" in "QActionGroup" has length 7, and
// the character at 7 is "G", so it is no word there. The tests on both ends of the text come
// first, so that no character outside it is read.
bool IsWordAt(std::string_view strText, std::size_t nAt, std::size_t nLength)
{
    return (nAt == 0 || !IsIdentifierChar(strText[nAt - 1])) &&
           (nAt + nLength >= strText.size() || !IsIdentifierChar(strText[nAt + nLength]));
}

// The positions of strWord as a whole word in strText.
std::vector<std::size_t> WordsAt(std::string_view strText, std::string_view strWord)
{
    std::vector<std::size_t> at;
    // The search goes on one character after each hit, whether or not the hit was a whole word.
    for (std::size_t n = strText.find(strWord); n != std::string_view::npos;
         n = strText.find(strWord, n + 1))
        if (IsWordAt(strText, n, strWord.size()))
            at.push_back(n);
    return at;
}

// strText with its comments turned into blanks, so that a commented-out line says
// nothing about the class.
std::string WithoutComments(std::string_view strText)
{
    std::string str(strText);
    // Written as i + 1 < size, since size - 1 would wrap round for an empty text.
    for (std::size_t i = 0; i + 1 < str.size(); ++i)
    {
        if (str[i] == '/' && str[i + 1] == '/')
            while (i < str.size() && str[i] != '\n')
                str[i++] = ' ';
        else if (str[i] == '/' && str[i + 1] == '*')
        {
            const std::size_t nEnd = str.find("*/", i + 2);
            const std::size_t nStop = nEnd == std::string::npos ? str.size() : nEnd + 2;
            // Line breaks stay and every other character is replaced one for one, so the text
            // keeps its length and its lines.
            for (; i < nStop; ++i)
                if (str[i] != '\n')
                    str[i] = ' ';
        }
    }
    return str;
}

// Makes the search for fixed spellings independent of layout: "Foo(const Foo &) = delete" becomes
// "Foo(constFoo&)=delete". Words run together, so the patterns compared with it must be written
// without blanks too.
std::string Squeezed(std::string_view str)
{
    std::string strOut;
    for (char c : str)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            strOut += c;
    return strOut;
}

} // namespace

// strClass is the unqualified name, as a definition inside a namespace writes it; BaseClassTraits
// cuts it down before the call.
CBaseClassTraits ClassTraitsInHeader(std::string_view strClass, std::string_view strRaw)
{
    CBaseClassTraits traits;
    const std::string strText = WithoutComments(strRaw);
    // The class's definition: "class NAME" followed by its bases and "{".
    std::string strHead;
    bool bDefined = false;
    for (const std::size_t nAt : WordsAt(strText, strClass))
    {
        // Whichever comes first decides: a ";" before any "{" means a forward declaration or a
        // mere use of the name, and the next occurrence is tried.
        const std::size_t nBrace = strText.find_first_of("{;", nAt);
        if (nBrace == std::string::npos || strText[nBrace] != '{')
            continue;
        const std::size_t nKey = strText.rfind("class", nAt);
        const std::size_t nStructKey = strText.rfind("struct", nAt);
        // The nearer keyword is the later one. A missing one counts as 0, because npos is the
        // largest value and would win the max; the case of both missing is sorted out next.
        const std::size_t nHeadStart = std::max(nKey == std::string::npos ? 0 : nKey,
                                                nStructKey == std::string::npos ? 0 : nStructKey);
        if (nKey == std::string::npos && nStructKey == std::string::npos)
            continue;
        // A ";" or brace between keyword and name shows that the keyword belongs to something
        // earlier, as in "class Foo; Bar x{" when looking for Bar.
        if (Squeezed(strText.substr(nHeadStart, nAt - nHeadStart)).find_first_of(";{}") !=
            std::string::npos)
            continue;
        // What stands between name and brace. For "class Foo : public Bar {" the name is at 6 and
        // the brace at 23, so 23 - 6 - 3 = 14 characters from 9 on: " : public Bar ".
        strHead = strText.substr(nAt + strClass.size(), nBrace - nAt - strClass.size());
        bDefined = true;
        break;
    }
    // Without a definition strHead is empty and nothing matches. Widgets are tried before the
    // other Qt classes, so a head naming both kinds gets the QWidget parent.
    for (std::string_view strWidget : kQWidgetClasses)
        if (!WordsAt(strHead, strWidget).empty())
            traits.m_nQtParent = QtParent::QWidget;
    if (traits.m_nQtParent == QtParent::None)
        for (std::string_view strObject : kQObjectClasses)
            if (!WordsAt(strHead, strObject).empty())
                traits.m_nQtParent = QtParent::QObject;
    // Catches a class whose Qt base is another class of the project, which no table lists.
    if (traits.m_nQtParent == QtParent::None && !WordsAt(strText, "Q_OBJECT").empty())
        traits.m_nQtParent = QtParent::QObject;

    const std::string strSqueezed = Squeezed(strText);
    const std::string strName(strClass);
    // Without a destructor of its own the class may still have a virtual one from a
    // base of its own.
    if (traits.m_nQtParent != QtParent::None ||
        strSqueezed.find("virtual~" + strName + "(") != std::string::npos ||
        strSqueezed.find("~" + strName + "()override") != std::string::npos)
        traits.m_nVirtualDestructor = Knowledge::Yes;
    else if (bDefined)
    {
        // A class defined here without a base of its own has the destructor it
        // declares: one not declared virtual, or none at all, is not.
        const std::string strBases = Squeezed(strHead);
        bool bBases = false;
        // Looks for a single colon, the start of a base list; the colons of "::" have a neighbour
        // and do not count. With a base present the answer stays open, since that base's
        // destructor is not looked at.
        for (std::size_t n = 0; n < strBases.size(); ++n)
            bBases = bBases ||
                     (strBases[n] == ':' && (n + 1 >= strBases.size() || strBases[n + 1] != ':') &&
                      (n == 0 || strBases[n - 1] != ':'));
        if (!bBases)
            traits.m_nVirtualDestructor = Knowledge::No;
    }
    // Qt's object classes disable copying, so a class derived from one cannot be copied even when
    // its own text says nothing.
    traits.m_bCopyDeleted =
        traits.m_nQtParent != QtParent::None ||
        strSqueezed.find(strName + "(const" + strName + "&)=delete") != std::string::npos ||
        strSqueezed.find("Q_DISABLE_COPY(" + strName + ")") != std::string::npos ||
        strSqueezed.find("Q_DISABLE_COPY_MOVE(" + strName + ")") != std::string::npos;
    return traits;
}

CBaseClassTraits BaseClassTraits(std::string_view strBase, const CBaseHeader& header)
{
    CBaseClassTraits traits;
    if (header.m_nSource == BaseHeaderSource::Standard)
    {
        // The parts are searched in the last name alone: "runtime_error" contains "error" and
        // gives Yes, "vector" contains none of them and gives No.
        const std::string_view strClass = UnqualifiedName(strBase);
        traits.m_nVirtualDestructor =
            std::any_of(std::begin(kPolymorphicStandard), std::end(kPolymorphicStandard),
                        [&](std::string_view strPart)
                        { return strClass.find(strPart) != std::string_view::npos; })
                ? Knowledge::Yes
                : Knowledge::No;
        traits.m_bNoDefaultConstructor = IsIn(kMessageExceptions, strBase);
        traits.m_bCopyDeleted = IsIn(kUncopyableStandard, strBase);
        return traits;
    }
    // The Qt tables hold unqualified names, so a class in a namespace is not taken for Qt's. The
    // header's source is not asked, so a Qt class whose header was not found still gets its
    // traits.
    if (strBase.find("::") == std::string_view::npos)
    {
        if (IsIn(kQWidgetClasses, strBase))
            traits.m_nQtParent = QtParent::QWidget;
        else if (IsIn(kQObjectClasses, strBase))
            traits.m_nQtParent = QtParent::QObject;
    }
    if (traits.m_nQtParent != QtParent::None)
    {
        traits.m_nVirtualDestructor = Knowledge::Yes;
        traits.m_bCopyDeleted = true;
        return traits;
    }
    if (header.m_nSource == BaseHeaderSource::Project)
    {
        // Its start, when it is longer than that.
        CUserFile file = OpenUserFile(header.m_strPath, {.m_nOwners = FileOwners::Anyone});
        std::string strText;
        // TooLarge is accepted because the start of the text is still useful. After any other
        // fault the traits are returned as they began.
        if (const UserFileFault nRead = ReadUserFile(file, kMaxHeaderBytes, strText);
            nRead == UserFileFault::None || nRead == UserFileFault::TooLarge)
            return ClassTraitsInHeader(UnqualifiedName(strBase), strText);
    }
    return traits;
}
