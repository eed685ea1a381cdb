// The application as a user meets it: start-up, documents in their windows, the
// main window's commands and menus, settings, shut-down. Each test starts the
// application afresh with its own settings folder.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "app/TolvaneMainFrame.h"
#include "app/TolvaneView.h"
#include "document/DocumentFile.h"
#include "document/RecoveryStore.h"
#include "document/TolvaneFileInfo.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/Dialog.h"
#include "framework/frames/ControlBars.h"
#include "framework/frames/MDIChildWnd.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

void WriteAll(const QString& strPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList MenuTitles()
{
    QStringList titles;
    for (QAction* pAction : App().MainFrame()->menuBar()->actions())
        if (pAction->menu())
            titles << pAction->text();
    return titles;
}

// Answers the modal windows that come up while fn runs: message boxes with their
// default button (their texts are collected), the About box with OK, file dialogs
// with strFileAnswer (empty: Cancel).
struct CModalAnswers
{
    QStringList m_messages;
    QString m_strFileAnswer;
    int m_nAboutBoxes = 0;
    // Answers message boxes in place of their default button.
    std::function<void(QMessageBox&)> m_fnAnswerMessage;
    // Answers file dialogs in place of typing m_strFileAnswer.
    std::function<void(QFileDialog&)> m_fnAnswerFiles;

    void Run(const std::function<void()>& fn)
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { AnswerOne(); });
        timer.start();
        fn();
        timer.stop();
    }

    void AnswerOne()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible())
            return;
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal))
        {
            m_messages << pBox->text();
            if (m_fnAnswerMessage)
                m_fnAnswerMessage(*pBox);
            else
                pBox->defaultButton() ? pBox->defaultButton()->click() : pBox->accept();
        }
        else if (auto* pFiles = qobject_cast<QFileDialog*>(pModal))
        {
            if (m_fnAnswerFiles)
                m_fnAnswerFiles(*pFiles);
            else if (m_strFileAnswer.isEmpty())
                pFiles->reject();
            else
            {
                // Typed as a user would: selectFile() leaves the name box alone
                // while it has the keyboard focus, and then the dialog stays open.
                auto* pName = pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(pName);
                pName->setText(m_strFileAnswer);
                static_cast<QDialog*>(pFiles)->accept();
            }
        }
        else if (pModal->windowTitle() == QLatin1String("About Halvern"))
        {
            ++m_nAboutBoxes;
            static_cast<QDialog*>(pModal)->accept();
        }
    }
};

} // namespace

class CAppTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDir;

    QString RecoveryFolder() const
    {
        return m_pDir->filePath(QStringLiteral("state/halvern/recovery"));
    }
    // The recovery copies (not their .path files or the locks).
    QStringList RecoveryCopies() const
    {
        QStringList copies;
        for (const QString& strName : QDir(RecoveryFolder()).entryList(QDir::Files, QDir::Name))
            if (!strName.contains(u'.'))
                copies << strName;
        return copies;
    }
    // A copy as a killed instance (of a process id no longer in use) leaves it, with
    // its companion's bytes.
    void LeaveRecoveryCopy(const char* szName, const std::string& strCompanion,
                           const std::string& strH)
    {
        CTolvaneFileInfo info;
        info.m_strHFileHeader = strH;
        info.m_strCppFileHeader = "cpp";
        std::string strMessage;
        QVERIFY(QDir().mkpath(RecoveryFolder()));
        const QString strCopy = RecoveryFolder() + "/" + szName;
        QVERIFY(WriteTemplateDocument(strCopy.toStdString(), info, strMessage));
        WriteAll(strCopy + ".path", QByteArray::fromStdString(strCompanion));
    }
    // The companion of a copy of the document at strPath as it is now, titled strTitle.
    static std::string CompanionOf(const QString& strPath, const char* szTitle)
    {
        return CompanionBytes(
            {strPath.toStdString(), szTitle,
             strPath.isEmpty() ? CFileStamp() : FileStampOf(strPath.toStdString())});
    }
    // The lines of the question for several copies, as the user reads them.
    static QStringList ListLines(QMessageBox& box)
    {
        QStringList lines;
        if (auto* pList = box.findChild<QListWidget*>())
            for (int i = 0; i < pList->count(); ++i)
                lines << pList->item(i)->text();
        return lines;
    }

    QString SettingsPath() const
    {
        return m_pDir->filePath(QStringLiteral("config/halvern/TOLVANE.INI"));
    }
    QString FilePath(const QString& strName) const
    {
        return QDir::cleanPath(m_pDir->filePath(strName));
    }

    void WriteSettings(const QByteArray& text) { WriteAll(SettingsPath(), text); }

    void WriteDocument(const QString& strPath, const QByteArray& strHeader = "h",
                       const QByteArray& strCpp = "c")
    {
        QByteArray bytes;
        bytes.append(char(strHeader.size())).append(strHeader);
        bytes.append(char(strCpp.size())).append(strCpp);
        WriteAll(strPath, bytes);
    }

    // Starts the application; the About box at the end is answered with OK.
    CModalAnswers Start(const QString& strCommandLine = QString())
    {
        App().SetCommandLine(strCommandLine);
        CModalAnswers answers;
        bool bStarted = false;
        answers.Run([&] { bStarted = App().InitInstance(); });
        [&] { QVERIFY(bStarted); }();
        return answers;
    }

    std::vector<CMDIChildWnd*> Windows() { return Frame().DocumentWindows(); }
    CTolvaneDoc* ActiveDocument() { return ActiveView() ? ActiveView()->GetDocument() : nullptr; }

    bool Enabled(unsigned nId)
    {
        QAction* pAction = Frame().Action(nId);
        Frame().UpdateCommandUI();
        return pAction->isEnabled();
    }

    // Runs command nId as a menu item would; modal windows get answers.
    CModalAnswers Command(unsigned nId, const QString& strFileAnswer = QString())
    {
        CModalAnswers answers;
        answers.m_strFileAnswer = strFileAnswer;
        answers.Run([&] { Frame().RunIfEnabled(nId); });
        QCoreApplication::processEvents();
        return answers;
    }

    void TypeInto(int nId, const QString& strText)
    {
        auto* pEdit = ActiveView()->GetDlgItem<QPlainTextEdit>(nId);
        pEdit->setFocus();
        QTest::keyClicks(pEdit, strText);
    }

private slots:
    void init()
    {
        m_pDir = FreshFolder();
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        CTolvaneDoc::SetRecoveryDelay(20);
    }

    void cleanup() { EndApplication(); }

    void FirstStartShowsANewMaximisedDocumentThenTheAboutBox()
    {
        const CModalAnswers answers = Start();
        QCOMPARE(answers.m_nAboutBoxes, 1);
        QCOMPARE(answers.m_messages, QStringList());
        QCOMPARE(Windows().size(), std::size_t(1));
        QVERIFY(Windows().front()->isMaximized());
        QCOMPARE(ActiveDocument()->GetTitle(), QStringLiteral("Tolvan1"));
        QVERIFY(!ActiveDocument()->IsModified());
        QCOMPARE(Frame().windowTitle(), QStringLiteral("C++ Halvern - [Tolvan1]"));
        QCOMPARE(MenuTitles(), (QStringList{"&File", "&View", "&Window", "&Help"}));
        QVERIFY(!Enabled(ID_FILE_SAVE));
        // Nothing is written before the program ends.
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    void StartUpDocument_data()
    {
        QTest::addColumn<bool>("bCommandLine");
        QTest::addColumn<bool>("bFile1Exists");
        QTest::addColumn<QString>("strOpened");
        QTest::addColumn<int>("nMessages");
        QTest::newRow("the command line beats File1") << true << true << "two words" << 0;
        QTest::newRow("File1") << false << true << "last" << 0;
        QTest::newRow("a missing File1") << false << false << "" << 1;
    }
    void StartUpDocument()
    {
        QFETCH(bool, bCommandLine);
        QFETCH(bool, bFile1Exists);
        QFETCH(QString, strOpened);
        QFETCH(int, nMessages);
        // A command line of two words is one path.
        WriteDocument(FilePath(QStringLiteral("two words")));
        if (bFile1Exists)
            WriteDocument(FilePath(QStringLiteral("last")));
        WriteSettings("[Recent File List]\nFile1=" + FilePath(QStringLiteral("last")).toUtf8() +
                      "\n");

        const CModalAnswers answers = Start(bCommandLine ? QStringLiteral("two words") : QString());
        QCOMPARE(answers.m_messages.size(), nMessages);
        QCOMPARE(answers.m_nAboutBoxes, 1);
        if (strOpened.isEmpty())
        {
            QVERIFY(answers.m_messages.value(0).contains(QStringLiteral("Cannot find this file")));
            QVERIFY(Windows().empty());
            QCOMPARE(MenuTitles(), (QStringList{"&File", "&View", "&Help"}));
            // The entry stays in the list.
            QCOMPARE(App().RecentFiles().Entry(0), FilePath(QStringLiteral("last")).toStdString());
            return;
        }
        QCOMPARE(Windows().size(), std::size_t(1));
        QCOMPARE(ActiveDocument()->GetPathName(), FilePath(strOpened));
        QCOMPARE(ActiveDocument()->GetTitle(), strOpened);
        QVERIFY(Windows().front()->isMaximized());
        QCOMPARE(App().RecentFiles().Entry(0), FilePath(strOpened).toStdString());
        QVERIFY(!Enabled(ID_FILE_SAVE));
    }

    // A file name that is not UTF-8 opens from the command line and, written to the
    // settings file as its bytes, from File1 at the next start and from the recent
    // list.
    void NameThatIsNotUtf8OpensFromTheCommandLineAndTheRecentList()
    {
        const std::string strName = "caf\xE9 \xFF";
        const std::string strPath = m_pDir->path().toStdString() + "/" + strName;
        {
            std::ofstream file(strPath, std::ios::binary);
            file << "\2h\xA0\2cc";
        }
        const char* const argv[] = {"halvern", "caf\xE9", "\xFF"};
        CModalAnswers answers = Start(CTolvaneApp::CommandLineOf(3, argv));
        QCOMPARE(answers.m_messages, QStringList());
        QVERIFY(ActiveDocument());
        QCOMPARE(ActiveDocument()->m_fileInfo.m_strHFileHeader, std::string("h\xA0"));
        QCOMPARE(App().RecentFiles().Entry(0), strPath);
        QVERIFY(Frame().close());
        App().ExitInstance();
        QVERIFY(
            ReadAll(SettingsPath()).contains(QByteArray::fromStdString("File1=" + strPath + "\n")));

        answers = Start();
        QCOMPARE(answers.m_messages, QStringList());
        QVERIFY(ActiveDocument());
        QCOMPARE(ActiveDocument()->m_fileInfo.m_strCppFileHeader, std::string("cc"));
        Command(ID_FILE_CLOSE);
        QVERIFY(Windows().empty());
        answers = Command(ID_FILE_MRU_FILE1);
        QCOMPARE(answers.m_messages, QStringList());
        QVERIFY(ActiveDocument());
        QCOMPARE(ActiveDocument()->m_fileInfo.m_strHFileHeader, std::string("h\xA0"));
    }

    // Save As proposes the document's own file, bytes that are not UTF-8 among them:
    // accepted as it stands, it asks as for any existing file, then saves over that
    // file and makes no other.
    void SaveAsProposesTheBytesOfANameThatIsNotUtf8()
    {
        const std::string strName = "caf\xE9";
        const std::string strPath = m_pDir->path().toStdString() + "/" + strName;
        {
            std::ofstream file(strPath, std::ios::binary);
            file << "\2hh\2cc";
        }
        const char* const argv[] = {"halvern", strName.c_str()};
        Start(CTolvaneApp::CommandLineOf(2, argv));
        QVERIFY(ActiveDocument());
        TypeInto(IDC_H_HEADER, QStringLiteral("!"));
        const auto files = [this]
        { return QDir(m_pDir->path()).entryList(QDir::Files | QDir::Hidden); };
        const QStringList names = files();

        CModalAnswers answers;
        // Accepted once, from the dialog's own loop, so that the question it asks is
        // answered by the next round of answers.
        bool bAccepted = false;
        answers.m_fnAnswerFiles = [&bAccepted](QFileDialog& dlg)
        {
            if (!std::exchange(bAccepted, true))
                QTimer::singleShot(0, &dlg, [&dlg] { static_cast<QDialog&>(dlg).accept(); });
        };
        answers.m_fnAnswerMessage = [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); };
        answers.Run([&] { Frame().RunIfEnabled(ID_FILE_SAVE_AS); });
        QCOMPARE(answers.m_messages, QStringList{QStringLiteral(
                                         "caf\uFFFD already exists.\nDo you want to replace it?")});
        QCOMPARE(files(), names);
        std::ifstream file(strPath, std::ios::binary);
        const std::string strBytes{std::istreambuf_iterator<char>(file), {}};
        QCOMPARE(strBytes.substr(0, 4), std::string("\3!hh"));
        QVERIFY(!ActiveDocument()->IsModified());
    }

    // The words after the program's name are one document path; a first "--" is no
    // part of it, so that a name starting with '-' can be given.
    void CommandLineIsOnePathAfterAnyDoubleDash()
    {
        const struct
        {
            std::vector<const char*> argv;
            const char* szPath;
        } cases[] = {
            {{"halvern"}, ""},
            {{"halvern", "my", "doc"}, "my doc"},
            {{"halvern", "--", "-x"}, "-x"},
            {{"halvern", "--", "--", "x"}, "-- x"},
            {{"halvern", "--"}, ""},
            {{"halvern", "a", "--"}, "a --"},
        };
        for (const auto& c : cases)
            QCOMPARE(CTolvaneApp::CommandLineOf(static_cast<int>(c.argv.size()), c.argv.data()),
                     QString::fromUtf8(c.szPath));

        const QString strPath = m_pDir->path() + "/-x";
        {
            std::ofstream file(strPath.toStdString(), std::ios::binary);
            file << std::string("\2-x\0", 4);
        }
        const QString strWasCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_pDir->path()));
        const char* const argv[] = {"halvern", "--", "-x"};
        CModalAnswers answers = Start(CTolvaneApp::CommandLineOf(3, argv));
        QVERIFY(QDir::setCurrent(strWasCurrent));
        QCOMPARE(answers.m_messages, QStringList());
        QVERIFY(ActiveDocument());
        QCOMPARE(ActiveDocument()->m_fileInfo.m_strHFileHeader, std::string("-x"));
    }

    void OpeningAnOpenFileActivatesItsWindow()
    {
        WriteDocument(FilePath(QStringLiteral("a")));
        Start(QStringLiteral("a"));
        Command(ID_FILE_NEW);
        QCOMPARE(Windows().size(), std::size_t(2));
        QCOMPARE(ActiveDocument()->GetTitle(), QStringLiteral("Tolvan1"));
        Command(ID_FILE_OPEN, FilePath(QStringLiteral("a")));
        QCOMPARE(Windows().size(), std::size_t(2));
        QCOMPARE(ActiveDocument()->GetTitle(), QStringLiteral("a"));
        QVERIFY(Frame().MDIGetActive()->isMaximized());
    }

    void StoredRectangleIsAppliedAsItIs_data()
    {
        QTest::addColumn<QByteArray>("strWindow");
        QTest::addColumn<bool>("bAll");
        QTest::newRow("all four") << QByteArray("lft=10\nrgt=510\ntop=20\nbtm=420\n") << true;
        QTest::newRow("only lft and top") << QByteArray("lft=10\ntop=20\n") << false;
    }
    void StoredRectangleIsAppliedAsItIs()
    {
        QFETCH(QByteArray, strWindow);
        QFETCH(bool, bAll);
        WriteSettings("[window]\n" + strWindow);
        Start();
        const QRect rect = Frame().NormalFrameRect();
        QCOMPARE(rect.topLeft(), QPoint(10, 20));
        if (bAll)
            QCOMPARE(rect.size(), QSize(500, 400));
        else
        {
            // The right and bottom edges stay where the system put them.
            CTolvaneMainFrame fresh;
            const QRect system = fresh.NormalFrameRect();
            QCOMPARE(rect.right(), system.right());
            QCOMPARE(rect.bottom(), system.bottom());
        }
    }

    // Values beyond the int range are read clamped; a window whose title bar would be
    // on no screen comes up where the title bar can be reached.
    void StoredRectangleOffEveryScreenIsMovedWithinReach()
    {
        WriteSettings("[window]\nlft=-99999999999\nrgt=2147483648\ntop=99999999999\nbtm=-5\n");
        Start();
        const QRect rect = Frame().NormalFrameRect();
        const QRect screen = Frame().screen()->availableGeometry();
        QVERIFY2(rect.top() >= screen.top() && rect.top() < screen.bottom(),
                 qPrintable(QDebug::toString(rect)));
        QVERIFY2(rect.right() >= screen.left() + 47 && rect.left() <= screen.right() - 47,
                 qPrintable(QDebug::toString(rect)));
    }

    void ClosingWritesTheRectangleEvenWhenCancelled()
    {
        Start();
        Frame().SetNormalFrameRect(QRect(30, 40, 600, 500));
        TypeInto(IDC_H_HEADER, QStringLiteral("x"));
        QVERIFY(ActiveDocument()->IsModified());
        // The save question answered with Cancel: the program goes on.
        bool bClosed = true;
        AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
        bClosed = Frame().close();
        QVERIFY(!bClosed);
        QVERIFY(Frame().isVisible());
        const QByteArray settings = ReadAll(SettingsPath());
        QVERIFY2(settings.contains("[window]\nlft=30\nrgt=630\ntop=40\nbtm=540\n"), settings);
        QCOMPARE(Windows().size(), std::size_t(1));
    }

    void ClosingWhileMaximisedStoresTheRestoredRectangle()
    {
        Start();
        Frame().SetNormalFrameRect(QRect(30, 40, 600, 500));
        Frame().showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(Frame().close());
        App().ExitInstance();
        QVERIFY(ReadAll(SettingsPath()).contains("lft=30\nrgt=630\ntop=40\nbtm=540\n"));
    }

    void RecentFileOrderThroughRealOpens()
    {
        Start();
        const auto open = [this](const char* pszName)
        {
            const QString strPath = FilePath(QLatin1String(pszName));
            if (!QFile::exists(strPath))
                WriteDocument(strPath);
            Command(ID_FILE_OPEN, strPath);
            Command(ID_FILE_CLOSE);
        };
        const auto list = []
        {
            QStringList names;
            for (int i = 0; i < App().RecentFiles().Count(); ++i)
                names << QFileInfo(QString::fromStdString(App().RecentFiles().Entry(i))).fileName();
            return names;
        };
        for (const char* pszName : {"P", "Q", "R", "S", "T"})
            open(pszName);
        QCOMPARE(list(), (QStringList{"T", "S", "R", "Q"}));
        open("R");
        QCOMPARE(list(), (QStringList{"R", "T", "S", "Q"}));
        open("Q");
        QCOMPARE(list(), (QStringList{"Q", "R", "T", "S"}));

        // The File menu lists them without the current directory's part.
        QMenu* pFile = Frame().CurrentMenus().front();
        emit pFile->aboutToShow();
        QCOMPARE(Frame().Action(ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 Q"));
        QCOMPARE(Frame().Action(ID_FILE_MRU_FILE4)->text(), QStringLiteral("&4 S"));
        QVERIFY(Enabled(ID_FILE_MRU_FILE4));

        // Written at exit, File1 first.
        QVERIFY(Frame().close());
        App().ExitInstance();
        QVERIFY(ReadAll(SettingsPath())
                    .contains("[Recent File List]\nFile1=" + FilePath("Q").toUtf8() +
                              "\nFile2=" + FilePath("R").toUtf8()));
    }

    void EmptyRecentFileListShowsTheGreyedPlaceholder()
    {
        Start();
        QMenu* pFile = Frame().CurrentMenus().front();
        emit pFile->aboutToShow();
        QAction* pPlaceholder = Frame().Action(ID_FILE_MRU_FILE1);
        QCOMPARE(pPlaceholder->text(), QStringLiteral("Recent File"));
        QVERIFY(pPlaceholder->isVisible());
        QVERIFY(!pPlaceholder->isEnabled());
        QVERIFY(!Frame().Action(ID_FILE_MRU_FILE2)->isVisible());
    }

    void SaveIsOfferedExactlyWhileModified()
    {
        Start();
        QVERIFY(!Enabled(ID_FILE_SAVE));
        TypeInto(IDC_CPP_HEADER, QStringLiteral("x"));
        QVERIFY(Enabled(ID_FILE_SAVE));
        QVERIFY(Frame().ToolBar()->Button(ID_FILE_SAVE)->isEnabled());

        const QString strPath = FilePath(QStringLiteral("saved"));
        Command(ID_FILE_SAVE, strPath); // never saved: asks for a name
        QVERIFY(QFile::exists(strPath));
        QCOMPARE(ActiveDocument()->GetTitle(), QStringLiteral("saved"));
        QVERIFY(!Enabled(ID_FILE_SAVE));

        // "&Defaults" marks the document modified even when nothing changes.
        ActiveView()->GetDlgItem<QPushButton>(IDC_DEFAULTS)->click();
        QVERIFY(Enabled(ID_FILE_SAVE));
    }

    // Save over a file that another program changed since it was opened or last
    // saved asks first; No (the default, also Escape) keeps that program's bytes and
    // the document modified, Yes replaces them.
    void SaveOverAFileChangedByAnotherProgramAsksFirst_data()
    {
        QTest::addColumn<QString>("strChange");
        QTest::newRow("written in place") << "write";
        QTest::newRow("replaced by another file") << "replace";
        QTest::newRow("saved by a second instance") << "second";
    }
    void SaveOverAFileChangedByAnotherProgramAsksFirst()
    {
        QFETCH(QString, strChange);
        const QString strPath = FilePath("doc");
        WriteDocument(strPath, "mine", "c");
        Start("doc");
        TypeInto(IDC_H_HEADER, QStringLiteral("!"));
        QByteArray theirs;
        if (strChange == "write")
        {
            WriteDocument(strPath, "theirs", "c");
            theirs = ReadAll(strPath);
        }
        else if (strChange == "replace")
        {
            WriteDocument(strPath + ".new", "xy", "c");
            theirs = ReadAll(strPath + ".new");
            QVERIFY(QFile::remove(strPath));
            QVERIFY(QFile::rename(strPath + ".new", strPath));
        }
        else
        {
            CTolvaneFileInfo other;
            other.m_strHFileHeader = "second";
            std::string strMessage;
            QVERIFY(WriteTemplateDocument(strPath.toStdString(), other, strMessage));
            theirs = ReadAll(strPath);
        }

        QString strText, strCaption;
        QMessageBox::Icon nIcon = QMessageBox::NoIcon;
        bool bNoIsDefaultAndEscape = false;
        const auto answer = [&](QMessageBox::StandardButton nButton)
        {
            AnswerNextMessageBox(
                [&, nButton](QMessageBox& box)
                {
                    strText = box.text();
                    strCaption = box.windowTitle();
                    nIcon = box.icon();
                    bNoIsDefaultAndEscape = box.defaultButton() == box.button(QMessageBox::No) &&
                                            box.escapeButton() == box.button(QMessageBox::No);
                    box.button(nButton)->click();
                });
        };
        answer(QMessageBox::No);
        QVERIFY(!ActiveDocument()->DoFileSave());
        QCOMPARE(strText, strPath + "\nThis file has been changed by another program since it "
                                    "was opened.\nReplace it?");
        QCOMPARE(strCaption, QStringLiteral("C++ Halvern"));
        QCOMPARE(nIcon, QMessageBox::Warning);
        QVERIFY(bNoIsDefaultAndEscape);
        QCOMPARE(ReadAll(strPath), theirs);
        QVERIFY(ActiveDocument()->IsModified());

        answer(QMessageBox::Yes);
        QVERIFY(ActiveDocument()->DoFileSave());
        QVERIFY(ReadAll(strPath).mid(1).startsWith("!mine"));
        QVERIFY(!ActiveDocument()->IsModified());

        // Once saved, the file is the document's again: no question.
        strText.clear();
        TypeInto(IDC_H_HEADER, QStringLiteral("?"));
        const CModalAnswers answers = Command(ID_FILE_SAVE);
        QCOMPARE(answers.m_messages, QStringList());
        QVERIFY(ReadAll(strPath).mid(1).startsWith("!?mine"));
    }

    void SaveAsWritesTheNewDocumentFile()
    {
        Start();
        const QString strPath = FilePath(QStringLiteral("Tolvan1"));
        Command(ID_FILE_SAVE_AS, strPath);
        const QByteArray bytes = ReadAll(strPath);
        QCOMPARE(bytes.size(), 734);
        QCOMPARE(bytes.left(1), QByteArray("\xF1"));
        QCOMPARE(App().RecentFiles().Entry(0), strPath.toStdString());
    }

    void SavePromptNamesUntitledForANeverSavedDocument()
    {
        Start();
        TypeInto(IDC_H_HEADER, QStringLiteral("x"));
        const CModalAnswers answers = Command(ID_FILE_CLOSE);
        QCOMPARE(answers.m_messages, QStringList{QStringLiteral("Save Changes to Untitled?")});
        // The default button, Yes, asked for a name and the dialog was cancelled.
        QCOMPARE(Windows().size(), std::size_t(1));
    }

    void NewDocumentsCountOnlyThoseMade()
    {
        Start();
        Command(ID_FILE_NEW);
        Command(ID_FILE_NEW);
        QCOMPARE(ActiveDocument()->GetTitle(), QStringLiteral("Tolvan3"));
        // A new document's window is not maximised unless the active one is.
        QVERIFY(Frame().MDIGetActive()->isMaximized());
    }

    void TwoViewsOfOneDocument()
    {
        Start();
        Windows().front()->showNormal();
        TypeInto(IDC_H_HEADER, QStringLiteral("first "));
        Command(ID_WINDOW_NEW);
        QCOMPARE(Windows().size(), std::size_t(2));
        QCOMPARE(Windows()[0]->windowTitle(), QStringLiteral("Tolvan1:1"));
        QCOMPARE(Windows()[1]->windowTitle(), QStringLiteral("Tolvan1:2"));
        QCOMPARE(Frame().windowTitle(), QStringLiteral("C++ Halvern - Tolvan1:2"));
        // The second view shows what the document holds, not the first view's typing.
        auto* pSecond = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        QVERIFY(!pSecond->toPlainText().startsWith(QStringLiteral("first")));

        // A save stores the texts of the view attached last.
        TypeInto(IDC_H_HEADER, QStringLiteral("second "));
        const QString strPath = FilePath(QStringLiteral("two"));
        Command(ID_FILE_SAVE_AS, strPath);
        QVERIFY(ReadAll(strPath).mid(1).startsWith("second "));

        // Closing one window leaves the document with one untitled-number window.
        Windows()[1]->close();
        QCoreApplication::processEvents();
        QCOMPARE(Windows().size(), std::size_t(1));
        QCOMPARE(Windows()[0]->windowTitle(), QStringLiteral("two"));
    }

    void MenuBarAndToolbarFollowTheDocumentWindows()
    {
        Start();
        QCOMPARE(MenuTitles(), (QStringList{"&File", "&View", "&Window", "&Help"}));
        Command(ID_FILE_CLOSE);
        QVERIFY(Windows().empty());
        Frame().UpdateCommandUI();
        QCOMPARE(MenuTitles(), (QStringList{"&File", "&View", "&Help"}));
        QCOMPARE(Frame().windowTitle(), QStringLiteral("C++ Halvern"));
        QVERIFY(!Frame().ToolBar()->Button(ID_FILE_SAVE)->isEnabled());
        for (const unsigned nId : {ID_FILE_NEW, ID_FILE_OPEN, ID_HELP_USAGE})
            QVERIFY(Frame().ToolBar()->Button(nId)->isEnabled());
        QVERIFY(!Enabled(ID_FILE_PRINT));
        QVERIFY(!Enabled(ID_WINDOW_NEW));
        // A disabled command's key does nothing.
        Command(ID_FILE_SAVE);
        QVERIFY(Windows().empty());
    }

    void ViewCommandsToggleTheBarsWithCheckMarks()
    {
        Start();
        QAction* pToolbar = Frame().Action(ID_VIEW_TOOLBAR);
        Frame().UpdateCommandUI();
        QVERIFY(pToolbar->isChecked());
        Command(ID_VIEW_TOOLBAR);
        QVERIFY(Frame().ToolBar()->isHidden());
        Frame().UpdateCommandUI();
        QVERIFY(!pToolbar->isChecked());
        Command(ID_VIEW_STATUS_BAR);
        QVERIFY(Frame().StatusBar()->isHidden());
    }

    void ToolbarButtonShowsItsPromptWhileHeld()
    {
        Start();
        QToolButton* pNew = Frame().ToolBar()->Button(ID_FILE_NEW);
        QTest::mousePress(pNew, Qt::LeftButton);
        QCOMPARE(Frame().StatusBar()->MessageText(), QStringLiteral("Create a new document"));
        QTest::mouseRelease(pNew, Qt::LeftButton);
        QCOMPARE(Frame().StatusBar()->MessageText(), QStringLiteral("Ready"));
        QCOMPARE(Windows().size(), std::size_t(2));
    }

    // Each button is named after its command, with its prompt as description; the
    // images' light gray background takes the button's colour.
    void ToolbarButtonsHaveNamesAndTheButtonsFace_data()
    {
        QTest::addColumn<unsigned>("nId");
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strDescription");
        QTest::newRow("New") << unsigned(ID_FILE_NEW) << "New"
                             << "Create a new document";
        QTest::newRow("Open") << unsigned(ID_FILE_OPEN) << "Open..."
                              << "Open an existing document";
        QTest::newRow("Save") << unsigned(ID_FILE_SAVE) << "Save"
                              << "Save the active document";
        QTest::newRow("Usage") << unsigned(ID_HELP_USAGE) << "Usage"
                               << "Receive a little Help";
    }
    void ToolbarButtonsHaveNamesAndTheButtonsFace()
    {
        QFETCH(unsigned, nId);
        QFETCH(QString, strName);
        QFETCH(QString, strDescription);
        Start();
        QToolButton* pButton = Frame().ToolBar()->Button(nId);
        QCOMPARE(pButton->accessibleName(), strName);
        QCOMPARE(pButton->accessibleDescription(), strDescription);
        QVERIFY(pButton->toolTip().isEmpty());
        // The top left pixel of every image is background.
        const QImage image = pButton->icon().pixmap(16, 15).toImage();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QImage shown = pButton->grab().toImage();
        const QPoint corner((pButton->width() - 16) / 2, (pButton->height() - 15) / 2);
        QCOMPARE(QColor(shown.pixel(corner)), QColor(shown.pixel(1, 1)));
    }

    // The form's access keys reach its edit boxes, which take what is typed; Tab
    // visits the form's controls.
    void FormTakesTheKeyboardThroughItsAccessKeys()
    {
        Start();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        auto* pHeader = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        auto* pCpp = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_CPP_HEADER);
        for (QWidget* pBox : {static_cast<QWidget*>(pHeader), static_cast<QWidget*>(pCpp)})
            QCOMPARE(pBox->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), pCpp);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_H, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), pHeader);
        QTest::keyClick(pHeader, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(pHeader, QStringLiteral("typed"));
        QVERIFY(pHeader->toPlainText().startsWith(QStringLiteral("typed")));
        QTest::keyClick(pHeader, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pCpp);
    }

    // F10 opens the first menu although a form's edit box has the focus; while the
    // menu is open and nothing is highlighted the message pane is empty.
    void F10OpensTheMenusWithAnEmptyMessagePane()
    {
        Start();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        QWidget* pBox = ActiveView()->GetDlgItem(IDC_H_HEADER);
        pBox->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pBox);
        QTest::keyClick(pBox, Qt::Key_F10);
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(pMenu);
        QCOMPARE(pMenu->title(), QStringLiteral("&File"));
        QCOMPARE(Frame().StatusBar()->MessageText(), QString());
        QTest::keyClick(pMenu, Qt::Key_Down);
        QCOMPARE(Frame().StatusBar()->MessageText(), QStringLiteral("Create a new document"));
        QTest::keyClick(pMenu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(Frame().StatusBar()->MessageText(), QStringLiteral("Ready"));
    }

    void SessionEndOffersSavingAndWritesNoSettings_data()
    {
        QTest::addColumn<bool>("bCancel");
        QTest::newRow("saved, then ended") << false;
        QTest::newRow("cancelled") << true;
    }
    void SessionEndOffersSavingAndWritesNoSettings()
    {
        QFETCH(bool, bCancel);
        WriteDocument(FilePath(QStringLiteral("doc")));
        const QByteArray settings = "[Recent File List]\nFile1=" + FilePath("doc").toUtf8() + "\n";
        WriteSettings(settings);
        Start();
        TypeInto(IDC_H_HEADER, QStringLiteral("x"));
        QString strAsked;
        AnswerNextMessageBox(
            [&](QMessageBox& box)
            {
                strAsked = box.text();
                box.button(bCancel ? QMessageBox::Cancel : QMessageBox::Yes)->click();
            });
        QCOMPARE(App().OnEndSession(true), !bCancel);
        QCOMPARE(strAsked, "Save Changes to " + FilePath("doc") + "?");
        if (bCancel)
        {
            QVERIFY(!App().IsSessionEnding());
            QCOMPARE(Windows().size(), std::size_t(1));
            return;
        }
        QVERIFY(ReadAll(FilePath("doc")).mid(1).startsWith("x"));
        QCoreApplication::processEvents();
        QVERIFY(Windows().empty());
        QVERIFY(Frame().close());
        App().ExitInstance();
        QCOMPARE(ReadAll(SettingsPath()), settings);
    }

    // "C&reate Class" in a document window: the typed texts go into the document
    // (not marking it modified), the files are written, and the next dialog from the
    // window starts with the entries of the last successful run.
    void WholeGenerationRunFromADocumentWindow()
    {
        Start();
        TypeInto(IDC_H_HEADER, QStringLiteral("// mine"));
        ActiveDocument()->SetModifiedFlag(false);
        const QString strStem = FilePath(QStringLiteral("shape"));
        const auto runDialog = [&](bool bCreate, const QString& strClass)
        {
            WhileModal([&] { ActiveView()->GetDlgItem<QPushButton>(IDC_NEW_CLASS)->click(); },
                       [&](QWidget& modal)
                       {
                           auto* pDlg = static_cast<CDialog*>(&modal);
                           pDlg->GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText(strClass);
                           pDlg->GetDlgItem<QLineEdit>(IDC_FILE_NAME)->setText(strStem);
                           if (bCreate)
                               pDlg->GetDlgItem<QPushButton>(IDOK)->click();
                           else
                               pDlg->reject();
                       });
        };
        runDialog(true, QStringLiteral("CShape"));
        QVERIFY(ReadAll(strStem + ".h").contains("// mine"));
        QVERIFY(ReadAll(strStem + ".cpp").contains("CShape::CShape()"));
        QVERIFY(!ActiveDocument()->IsModified());
        QCOMPARE(ActiveView()->ClassSpec().m_strClassName, std::string("CShape"));

        // A cancelled run keeps the view's options.
        runDialog(false, QStringLiteral("COther"));
        QCOMPARE(ActiveView()->ClassSpec().m_strClassName, std::string("CShape"));
    }

    // A document holding every byte value, lone CRs and LFs and CR LF in every order:
    // edited in one box and saved, the other text keeps its bytes; Create Class from
    // the unmodified document writes the files halvern-gen -t writes from it.
    void EveryByteOfADocumentSurvivesTheDesktop()
    {
        QByteArray every;
        for (int n = 0x01; n <= 0xFF; ++n)
            every += char(n);
        const QByteArray strH = "A\xA0"
                                "B\r\nC\nD\rE\n\r\r\n\n\r\n\r\r\n\n" +
                                every;
        const QByteArray strCpp = every + "\r\rx\n\n\xA0";
        CTolvaneFileInfo info;
        info.m_strHFileHeader = strH.toStdString();
        info.m_strCppFileHeader = strCpp.toStdString();
        std::string strMessage;
        QVERIFY(WriteTemplateDocument(FilePath("doc").toStdString(), info, strMessage));
        QVERIFY(WriteTemplateDocument(FilePath("edited").toStdString(), info, strMessage));
        const QByteArray original = ReadAll(FilePath("doc"));

        // Create Class from the document as it was opened.
        qputenv("SOURCE_DATE_EPOCH", "1234567890");
        Start(QStringLiteral("doc"));
        WhileModal([&] { ActiveView()->GetDlgItem<QPushButton>(IDC_NEW_CLASS)->click(); },
                   [&](QWidget& modal)
                   {
                       auto* pDlg = static_cast<CDialog*>(&modal);
                       pDlg->GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText("CBytes");
                       pDlg->GetDlgItem<QLineEdit>(IDC_FILE_NAME)->setText("desk");
                       pDlg->GetDlgItem<QPushButton>(IDOK)->click();
                   });
        QProcess gen;
        gen.setWorkingDirectory(m_pDir->path());
        gen.start(QStringLiteral(HALVERN_GEN_PATH),
                  {"-t", "doc", "--class", "CBytes", "--file", "gen"});
        QVERIFY(gen.waitForFinished());
        qunsetenv("SOURCE_DATE_EPOCH");
        QCOMPARE(gen.exitCode(), 0);
        QVERIFY(ReadAll(FilePath("gen.h")).contains("\xA0"));
        QCOMPARE(ReadAll(FilePath("desk.h")), ReadAll(FilePath("gen.h")));
        QCOMPARE(ReadAll(FilePath("desk.cpp")), ReadAll(FilePath("gen.cpp")));
        QVERIFY(!ActiveDocument()->IsModified());

        // Saved unmodified through the view, the file keeps every byte.
        QVERIFY(ActiveDocument()->DoFileSave());
        QCOMPARE(ReadAll(FilePath("doc")), original);

        // One character typed at the end of the H box, then Save: only that changes.
        App().OpenDocumentFile(FilePath("edited"));
        auto* pEdit = ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        pEdit->moveCursor(QTextCursor::End);
        TypeInto(IDC_H_HEADER, QStringLiteral("!"));
        QVERIFY(ActiveDocument()->IsModified());
        Command(ID_FILE_SAVE);
        QVERIFY(!ActiveDocument()->IsModified());
        CTolvaneFileInfo saved;
        QVERIFY(ReadTemplateDocument(FilePath("edited").toStdString(), saved, strMessage));
        QCOMPARE(saved.m_strHFileHeader, strH.toStdString() + "!");
        QCOMPARE(saved.m_strCppFileHeader, strCpp.toStdString());
    }

    // A moment after the last edit a recovery copy holds the typed texts, while the
    // document keeps the texts last taken from its view; Save removes the copy, and
    // so does closing without saving.
    void RecoveryCopyFollowsTheTypingUntilSavedOrDiscarded()
    {
        WriteDocument(FilePath("doc"), "h", "c");
        Start("doc");
        TypeInto(IDC_H_HEADER, QStringLiteral("typed "));
        QVERIFY(QTest::qWaitFor([&] { return RecoveryCopies().size() == 1; }, 5000));
        CTolvaneFileInfo copy;
        std::string strMessage;
        const QString strCopy = RecoveryFolder() + "/" + RecoveryCopies().front();
        QVERIFY(QTest::qWaitFor(
            [&]
            {
                return ReadTemplateDocument(strCopy.toStdString(), copy, strMessage) &&
                       copy.m_strHFileHeader == "typed h";
            },
            5000));
        QCOMPARE(copy.m_strCppFileHeader, std::string("c"));
        // Its companion names the document, its window's title and its file.
        const CRecoveryStore::COrigin origin =
            OriginOfCompanion(ReadAll(strCopy + ".path").toStdString());
        QCOMPARE(origin.m_strDocumentPath, FilePath("doc").toStdString());
        QCOMPARE(origin.m_strTitle, std::string("doc"));
        QVERIFY(origin.m_stamp == FileStampOf(FilePath("doc").toStdString()));
        QCOMPARE(ActiveDocument()->m_fileInfo.m_strHFileHeader, std::string("h"));

        Command(ID_FILE_SAVE);
        QCOMPARE(RecoveryCopies(), QStringList());

        TypeInto(IDC_H_HEADER, QStringLiteral("more "));
        QVERIFY(QTest::qWaitFor([&] { return RecoveryCopies().size() == 1; }, 5000));
        AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        Frame().RunIfEnabled(ID_FILE_CLOSE);
        QVERIFY(Windows().empty());
        QCOMPARE(RecoveryCopies(), QStringList());
    }

    // A typed character that code page 1252 cannot hold: the copy is written without
    // a word, with the texts last taken from the view; Save then tells the user.
    void RecoveryCopyOfAnUnholdableTextAsksNothing()
    {
        WriteDocument(FilePath("doc"), "h", "c");
        Start("doc");
        // Pasted: keys type only ASCII here.
        ActiveView()
            ->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER)
            ->insertPlainText(QStringLiteral(u"\u0108"));
        CModalAnswers answers;
        answers.Run(
            [&] { QVERIFY(QTest::qWaitFor([&] { return RecoveryCopies().size() == 1; }, 5000)); });
        QCOMPARE(answers.m_messages, QStringList());
        CTolvaneFileInfo copy;
        std::string strMessage;
        QVERIFY(ReadTemplateDocument(
            (RecoveryFolder() + "/" + RecoveryCopies().front()).toStdString(), copy, strMessage));
        QCOMPARE(copy.m_strHFileHeader, std::string("h"));
        answers = Command(ID_FILE_SAVE);
        qDebug() << answers.m_messages; // TMP
        QVERIFY(answers.m_messages.front().contains("U+0108"));
    }

    // A store where no copy can be written: the status bar says so as soon as the copy
    // fails, the close question says it again, and a quit signal puts the texts in a
    // file of their own in the home folder and says where on standard error.
    void CopyThatCannotBeWrittenIsToldAndTheTextsKeptElsewhere()
    {
        WriteAll(m_pDir->filePath("state/halvern"), "a file where the store's folder would go");
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", m_pDir->path().toUtf8());
        Start();
        TypeInto(IDC_H_HEADER, QStringLiteral("kept "));
        const QString strTold = QStringLiteral(
            "Unsaved changes to Tolvan1 cannot be kept for recovery: Not a directory");
        QVERIFY(
            QTest::qWaitFor([&] { return Frame().StatusBar()->MessageText() == strTold; }, 5000));
        QString strQuestion;
        AnswerNextMessageBox(
            [&](QMessageBox& box)
            {
                strQuestion = box.text();
                box.button(QMessageBox::Cancel)->click();
            });
        Frame().RunIfEnabled(ID_FILE_CLOSE);
        QCOMPARE(strQuestion, "Save Changes to Untitled?\n\n" + strTold + ".");

        // Standard error into a file while the signal is handled.
        const QString strErr = m_pDir->filePath("stderr");
        const int nSaved = ::dup(2);
        const int fd = ::open(strErr.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::raise(SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return !Frame().isVisible(); }, 5000));
        ::dup2(nSaved, 2);
        ::close(fd);
        ::close(nSaved);
        qputenv("HOME", home);
        const QString strElsewhere = m_pDir->filePath(
            QStringLiteral("halvern-recovery-%1.tlv").arg(QCoreApplication::applicationPid()));
        QCOMPARE(ReadAll(strErr),
                 "halvern: the unsaved changes to Tolvan1 could not be kept for recovery (Not a "
                 "directory); they were written to " +
                     strElsewhere.toUtf8() + "\n");
        CTolvaneFileInfo kept;
        std::string strMessage;
        QVERIFY(ReadTemplateDocument(strElsewhere.toStdString(), kept, strMessage));
        QVERIFY(kept.m_strHFileHeader.starts_with("kept "));
    }

    // Several copies, and files in the store that are no copies: the files are named in
    // one message, then one question lists the copies; an unchecked one is removed,
    // the others are recovered.
    void SeveralCopiesAreOneQuestion()
    {
        LeaveRecoveryCopy("2147480001-1", CompanionOf(QString(), "Tolvan1"), "first");
        LeaveRecoveryCopy("2147480001-2", CompanionOf(QString(), "Tolvan2"), "second");
        LeaveRecoveryCopy("2147480002-1", CompanionOf(QString(), "Tolvan1"), "third");
        const QString strPipe = RecoveryFolder() + "/2147480003-1";
        QCOMPARE(::mkfifo(strPipe.toLocal8Bit().constData(), 0600), 0);
        App().SetCommandLine(QString());
        CModalAnswers answers;
        QStringList lines;
        answers.m_fnAnswerMessage = [&](QMessageBox& box)
        {
            auto* pList = box.findChild<QListWidget*>();
            if (!pList)
                return box.defaultButton()->click();
            lines = ListLines(box);
            pList->item(1)->setCheckState(Qt::Unchecked);
            QCOMPARE(box.defaultButton()->text(), QStringLiteral("&Recover Checked"));
            box.defaultButton()->click();
        };
        answers.Run([&] { QVERIFY(App().InitInstance()); });
        QCOMPARE(answers.m_messages.size(), 2);
        QCOMPARE(answers.m_messages[0], "These files in the recovery folder " + RecoveryFolder() +
                                            " were left as they are:\n" + strPipe +
                                            ": a named pipe, not a file");
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith("Tolvan2  -  never saved  -  "));
        QStringList recovered;
        for (const auto& pDocument : App().DocTemplate()->Documents())
            recovered << QString::fromStdString(static_cast<CTolvaneDoc*>(pDocument.get())
                                                    ->m_fileInfo.m_strHFileHeader) +
                             " " + pDocument->GetTitle();
        recovered.sort();
        // Two copies titled Tolvan1 from two instances: the second takes a new number.
        QCOMPARE(recovered, (QStringList{"first Tolvan1", "third Tolvan2"}));
        QCOMPARE(RecoveryCopies().size(), 2); // the recovered ones' own copies
        QVERIFY(QFileInfo(strPipe).exists());
    }

    // A title read from a companion is shown with its control characters escaped, in
    // the one question and in the list of several.
    void RecoveryQuestionShowsControlCharactersEscaped_data()
    {
        QTest::addColumn<int>("nCopies");
        QTest::newRow("one copy") << 1;
        QTest::newRow("two copies") << 2;
    }
    void RecoveryQuestionShowsControlCharactersEscaped()
    {
        QFETCH(int, nCopies);
        LeaveRecoveryCopy("2147480001-1", CompanionOf(QString(), "Tol\x1b]0;x\avan1"), "first");
        if (nCopies == 2)
            LeaveRecoveryCopy("2147480001-2", CompanionOf(QString(), "Tolvan2\t"), "second");
        App().SetCommandLine(QString());
        CModalAnswers answers;
        QStringList lines;
        answers.m_fnAnswerMessage = [&](QMessageBox& box)
        {
            lines = ListLines(box);
            box.button(QMessageBox::No) ? box.button(QMessageBox::No)->click()
                                        : box.defaultButton()->click();
        };
        answers.Run([&] { QVERIFY(App().InitInstance()); });
        if (nCopies == 1)
            QCOMPARE(answers.m_messages.value(0),
                     QStringLiteral("Recover the unsaved changes to Tol\\x1b]0;x\\x07van1?"));
        else
        {
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines[0].startsWith("Tol\\x1b]0;x\\x07van1  -  "), qPrintable(lines[0]));
            QVERIFY2(lines[1].startsWith("Tolvan2\\x09  -  "), qPrintable(lines[1]));
        }
    }

    // SIGTERM or SIGHUP, also while a dialog runs: the typed texts are kept in
    // recovery copies, the program ends as File > Exit ends it without asking, and the
    // next start offers the copies; Yes opens the documents with the typed texts.
    void QuitSignalKeepsTheTypedTextsForTheNextStart_data()
    {
        QTest::addColumn<int>("nSignal");
        QTest::addColumn<bool>("bInDialog");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGTERM in Create Class") << int(SIGTERM) << true;
    }
    void QuitSignalKeepsTheTypedTextsForTheNextStart()
    {
        QFETCH(int, nSignal);
        QFETCH(bool, bInDialog);
        CTolvaneDoc::SetRecoveryDelay(60000); // only the signal writes them
        WriteDocument(FilePath("doc"), "h", "c");
        Start("doc");
        TypeInto(IDC_H_HEADER, QStringLiteral("typed "));
        Command(ID_FILE_NEW);
        TypeInto(IDC_CPP_HEADER, QStringLiteral("new "));
        QCOMPARE(RecoveryCopies(), QStringList());
        if (bInDialog)
            WhileModal([&] { ActiveView()->GetDlgItem<QPushButton>(IDC_NEW_CLASS)->click(); },
                       [&](QWidget&) { ::raise(nSignal); });
        else
            ::raise(nSignal);
        QVERIFY(QTest::qWaitFor([&] { return !Frame().isVisible(); }, 5000));
        QVERIFY(Windows().empty());
        QCOMPARE(RecoveryCopies().size(), 2);
        App().ExitInstance();
        const QByteArray settings = ReadAll(SettingsPath());
        QVERIFY2(settings.contains("lft="), settings.constData());
        QVERIFY(settings.contains("File1=" + FilePath("doc").toUtf8()));

        // One question for both, each copy named as its window was, Recover All first.
        App().SetCommandLine(QString());
        CModalAnswers answers;
        QStringList lines;
        answers.m_fnAnswerMessage = [&](QMessageBox& box)
        {
            lines << ListLines(box);
            box.defaultButton()->click();
        };
        answers.Run([&] { QVERIFY(App().InitInstance()); });
        QCOMPARE(answers.m_messages,
                 QStringList{"Recover the unsaved changes to these 2 documents?\nThe copies of "
                             "those you uncheck are removed."});
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines
                     .filter(QRegularExpression("^doc  -  " +
                                                QRegularExpression::escape(FilePath("doc")) +
                                                "  -  \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"))
                     .size(),
                 1);
        QCOMPARE(lines.filter(QRegularExpression("^Tolvan1  -  never saved  -  ")).size(), 1);
        QCOMPARE(answers.m_nAboutBoxes, 1);
        CTolvaneDoc* pOpened = nullptr;
        CTolvaneDoc* pUntitled = nullptr;
        for (const auto& pDocument : App().DocTemplate()->Documents())
        {
            auto* pDoc = static_cast<CTolvaneDoc*>(pDocument.get());
            if (pDoc->GetPathName() == FilePath("doc"))
                pOpened = pDoc;
            else if (pDoc->m_fileInfo.m_strCppFileHeader.starts_with("new "))
                pUntitled = pDoc;
        }
        QVERIFY(pOpened && pUntitled);
        QVERIFY(pOpened->IsModified() && pUntitled->IsModified());
        QCOMPARE(pOpened->m_fileInfo.m_strHFileHeader, std::string("typed h"));
        QVERIFY(pUntitled->GetPathName().isEmpty());
        // The untitled one keeps the title its window had; the next new one follows it.
        QCOMPARE(pUntitled->GetTitle(), QStringLiteral("Tolvan1"));
        Command(ID_FILE_NEW);
        QCOMPARE(ActiveDocument()->GetTitle(), QStringLiteral("Tolvan2"));
        // The recovered documents keep copies of their own; the old ones are gone.
        QCOMPARE(RecoveryCopies().size(), 2);
        for (const QString& strCopy : RecoveryCopies())
            QVERIFY(strCopy.startsWith(QString::number(QCoreApplication::applicationPid()) + "-"));
        CTolvaneDoc::SetRecoveryDelay(20);
    }

    // A document that cannot be opened leaves no recovery copy when the program is
    // told to end while its message is up.
    void QuitSignalDuringCannotFindLeavesNoCopy()
    {
        CTolvaneDoc::SetRecoveryDelay(60000);
        App().SetCommandLine(FilePath("missing"));
        CModalAnswers answers;
        bool bRaised = false;
        answers.m_fnAnswerMessage = [&](QMessageBox& box)
        {
            if (!bRaised && box.text().contains(QStringLiteral("Cannot find this file.")))
            {
                bRaised = true;
                ::raise(SIGTERM);
                return;
            }
            box.defaultButton() ? box.defaultButton()->click() : box.accept();
        };
        answers.Run(
            [&]
            {
                App().InitInstance();
                QTest::qWaitFor([&] { return !Frame().isVisible(); }, 5000);
            });
        CTolvaneDoc::SetRecoveryDelay(20);
        QVERIFY(bRaised);
        QCOMPARE(RecoveryCopies(), QStringList());
    }

    // The process ends without a normal exit (the X server went away): its exit
    // handler writes the recovery copies and the recent-file list.
    void UnexpectedExitKeepsTheTypedTextsAndTheRecentList()
    {
        CTolvaneDoc::SetRecoveryDelay(60000);
        WriteDocument(FilePath("doc"), "h", "c");
        Start("doc");
        TypeInto(IDC_H_HEADER, QStringLiteral("lost "));
        App().OnUnexpectedExit();
        CTolvaneDoc::SetRecoveryDelay(20);
        QCOMPARE(RecoveryCopies().size(), 1);
        CTolvaneFileInfo copy;
        std::string strMessage;
        QVERIFY(ReadTemplateDocument(
            (RecoveryFolder() + "/" + RecoveryCopies().front()).toStdString(), copy, strMessage));
        QCOMPARE(copy.m_strHFileHeader, std::string("lost h"));
        QVERIFY(ReadAll(SettingsPath()).contains("File1=" + FilePath("doc").toUtf8()));
    }

    // The program itself, told to quit by a signal during start-up: it ends with
    // status 0 and writes its settings as File > Exit does.
    void RealProgramEndsNormallyOnQuitSignals_data()
    {
        QTest::addColumn<int>("nSignal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void RealProgramEndsNormallyOnQuitSignals()
    {
        QFETCH(int, nSignal);
        WriteDocument(FilePath("doc"), "h", "c");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", m_pDir->filePath("config"));
        env.insert("XDG_STATE_HOME", m_pDir->filePath("state"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_pDir->path());
        program.start(QStringLiteral(HALVERN_PATH), {"doc"});
        QVERIFY(program.waitForStarted());
        // Ready once the process catches the signal (its handler is installed).
        const QString strStatus = QString("/proc/%1/status").arg(program.processId());
        const auto catches = [&]
        {
            for (const QByteArray& line : ReadAll(strStatus).split('\n'))
                if (line.startsWith("SigCgt:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (nSignal - 1)) & 1;
            return 0ULL;
        };
        QVERIFY(QTest::qWaitFor([&] { return catches() != 0; }, 20000));
        ::kill(static_cast<pid_t>(program.processId()), nSignal);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray settings = ReadAll(SettingsPath());
        QVERIFY2(settings.contains("File1=" + FilePath("doc").toUtf8()), settings.constData());
        QVERIFY(settings.contains("lft="));
    }

    // The answers to the recovery question: No removes the copy; Yes takes the
    // document's file when it is still the one the copy came from, else opens the
    // texts as a new document and says why, so that Save asks for a name and nothing
    // is written over the file that is there now.
    void RecoveryQuestionAtStartUp_data()
    {
        QTest::addColumn<bool>("bYes");
        QTest::addColumn<QString>("strNow"); // what is at the document's path by then
        QTest::addColumn<QString>("strWhy"); // the reason told, empty for the file itself
        QTest::newRow("No") << false << "same"
                            << "";
        QTest::newRow("Yes, the same file") << true << "same"
                                            << "";
        QTest::newRow("Yes, the file is gone") << true << "gone"
                                               << "%1 no longer exists.";
        QTest::newRow("Yes, another file")
            << true << "replaced"
            << "%1 has been changed or replaced since the copy was made.";
        QTest::newRow("Yes, a folder") << true << "folder"
                                       << "%1 cannot be opened as a template document.";
        QTest::newRow("Yes, a named pipe") << true << "pipe"
                                           << "%1 cannot be opened as a template document.";
        QTest::newRow("Yes, a companion that names no file")
            << true << "older"
            << "it cannot be told whether %1 is still the file they came from.";
    }
    void RecoveryQuestionAtStartUp()
    {
        QFETCH(bool, bYes);
        QFETCH(QString, strNow);
        QFETCH(QString, strWhy);
        const QString strDoc = FilePath("doc");
        WriteDocument(strDoc, "on disk", "c");
        LeaveRecoveryCopy("2147480001-1",
                          strNow == "older" ? strDoc.toStdString() : CompanionOf(strDoc, "doc"),
                          "recovered");
        if (strNow != "same" && strNow != "older")
            QFile::remove(strDoc);
        if (strNow == "replaced")
            WriteDocument(strDoc, "another", "file");
        else if (strNow == "folder")
            QVERIFY(QDir().mkpath(strDoc));
        else if (strNow == "pipe")
            QCOMPARE(::mkfifo(strDoc.toLocal8Bit().constData(), 0600), 0);
        const QByteArray before = QFileInfo(strDoc).isFile() ? ReadAll(strDoc) : QByteArray();

        App().SetCommandLine(QString());
        CModalAnswers answers;
        bool bYesIsDefault = false;
        answers.m_fnAnswerMessage = [&](QMessageBox& box)
        {
            if (!box.button(QMessageBox::Yes))
                return box.button(QMessageBox::Ok)->click();
            bYesIsDefault = box.defaultButton() == box.button(QMessageBox::Yes);
            box.button(bYes ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        bool bStarted = false;
        answers.Run([&] { bStarted = App().InitInstance(); });
        QVERIFY(bStarted);
        QVERIFY(bYesIsDefault);
        QCOMPARE(answers.m_nAboutBoxes, 1);
        QCOMPARE(answers.m_messages.value(0),
                 "Recover the unsaved changes to " +
                     (strNow == "older" ? strDoc : "doc (" + strDoc + ")") + "?");
        QVERIFY(!QFile::exists(RecoveryFolder() + "/2147480001-1"));
        QVERIFY(!QFile::exists(RecoveryFolder() + "/2147480001.lock"));
        CTolvaneDoc* pRecovered = nullptr;
        for (const auto& pDocument : App().DocTemplate()->Documents())
            if (static_cast<CTolvaneDoc*>(pDocument.get())->m_fileInfo.m_strHFileHeader ==
                "recovered")
                pRecovered = static_cast<CTolvaneDoc*>(pDocument.get());
        if (!bYes)
        {
            QVERIFY(!pRecovered);
            QCOMPARE(answers.m_messages.size(), 1);
            QCOMPARE(RecoveryCopies(), QStringList());
            return;
        }
        QVERIFY(pRecovered);
        QVERIFY(pRecovered->IsModified());
        auto* pView = static_cast<CTolvaneView*>(pRecovered->Views().front());
        QCOMPARE(pView->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER)->toPlainText(),
                 QStringLiteral("recovered"));
        // The new document made at start-up, untouched, gave way.
        QCOMPARE(App().DocTemplate()->Documents().size(), std::size_t(1));
        if (strWhy.isEmpty())
        {
            QCOMPARE(answers.m_messages.mid(1), QStringList());
            QCOMPARE(pRecovered->GetPathName(), strDoc);
            QCOMPARE(pRecovered->GetTitle(), QStringLiteral("doc"));
            QVERIFY(pRecovered->DoFileSave());
            CTolvaneFileInfo saved;
            std::string strMessage;
            QVERIFY(ReadTemplateDocument(strDoc.toStdString(), saved, strMessage));
            QCOMPARE(saved.m_strHFileHeader, std::string("recovered"));
            return;
        }
        const QString strName = strNow == "older" ? strDoc : "doc (" + strDoc + ")";
        QCOMPARE(answers.m_messages.mid(1),
                 QStringList{"The recovered changes to " + strName + " are in the new document " +
                             pRecovered->GetTitle() + ", as " + strWhy.arg(strDoc) +
                             "\nSave it under a name of your choice."});
        QVERIFY(pRecovered->GetPathName().isEmpty());
        // Save asks for a name (answered with Cancel): what is at the path stays.
        const CModalAnswers saving = Command(ID_FILE_SAVE);
        QVERIFY(pRecovered->IsModified());
        if (QFileInfo(strDoc).isFile())
            QCOMPARE(ReadAll(strDoc), before);
        QCOMPARE(QFileInfo(strDoc).isDir(), strNow == "folder");
    }

    void EditingInTheViewMarksModifiedButFillingDoesNot()
    {
        WriteDocument(FilePath(QStringLiteral("doc")), "header", "impl");
        Start(QStringLiteral("doc"));
        QCOMPARE(ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER)->toPlainText(),
                 QStringLiteral("header"));
        QVERIFY(!ActiveDocument()->IsModified());
        TypeInto(IDC_H_HEADER, QStringLiteral("x"));
        QVERIFY(ActiveDocument()->IsModified());
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CTolvaneApp app(argc, argv);
    CAppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppTest.moc"
