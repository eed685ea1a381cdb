// The Create Class dialog: its starting values and centring, the Create button's
// enabling, Browse with Qt's own save dialog, the More dialog over it (owner, place,
// "&Help", the forced default constructor), a generator failure that keeps it open
// and a run whose two files are byte for byte those halvern-gen writes.
#include "app/NewClassDlg.h"
#include "UiTestSupport.h"
#include "app/MoreDlg.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/UsageDlg.h"
#include "document/DocumentFile.h"
#include "document/TolvaneFileInfo.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/dialogs/WaitBox.h"
#include "framework/frames/ControlBars.h"
#include "resources/ResourceIds.h"
#include "support/FileLock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace
{

// The section boxes by the names halvern-gen's --with and --without take.
const std::map<QString, int>& SectionBoxIds()
{
    // The map is built on the first call and shared by later ones. Being a std::map it iterates in
    // QString order of the names, not in the order of kSectionFlags, so a caller that collects
    // names from it gets them sorted.
    static const std::map<QString, int> ids = []
    {
        std::map<QString, int> map;
        // The index ties the two sides together: entry i of kSectionFlags supplies the name and
        // SectionBoxId(i) the check box's ID. The tests can then use one name both for a box and
        // as an argument to halvern-gen.
        for (std::size_t i = 0; i < std::size(kSectionFlags); ++i)
            map[QString::fromUtf8(kSectionFlags[i].m_strName)] = static_cast<int>(SectionBoxId(i));
        return map;
    }();
    return ids;
}

// Indexed by the nKind column of the test rows: 0 is no kind, 1 DYNAMIC, 2 DYNCREATE, 3 SERIAL.
// The same number also indexes kMfcKindNames for the --kind argument, so the two arrays must keep
// the same order.
constexpr int s_kindIds[] = {IDC_KIND_NONE, IDC_KIND_DYNAMIC, IDC_KIND_DYNCREATE, IDC_KIND_SERIAL};

// Callers use the result without a null check, so nId has to name a line edit of dlg.
QLineEdit* Box(CDialog& dlg, int nId)
{
    return dlg.GetDlgItem<QLineEdit>(nId);
}

QCheckBox* CheckBox(CDialog& dlg, int nId)
{
    return dlg.GetDlgItem<QCheckBox>(nId);
}

// Clicks pButton, which opens a modal window, and calls fnInside while it is up.
template <class T> void WhileClickedOpen(QWidget* pButton, const std::function<void(T&)>& fnInside)
{
    // The first lambda opens the window and the second runs while it is up. Callers read the
    // dialog below right after this returns, so they rely on the opened window being gone by then.
    WhileModal([&] { ClickThroughWindow(pButton); },
               [&](QWidget& modal)
               {
                   // Constructed ahead of the checks because a failed QVERIFY2 leaves the lambda
                   // by return. The guard's destructor runs on that path as well as after
                   // fnInside, whose own checks may have returned early with the window still up.
                   CEndIfOpen guard{modal};
                   // The cast gives null for a window of another class, for example a message box
                   // that came up instead of the expected dialog. The failure text then names the
                   // class that did appear.
                   auto* pModal = qobject_cast<T*>(&modal);
                   QVERIFY2(pModal, qPrintable(modal.metaObject()->className()));
                   fnInside(*pModal);
               });
}

// Runs the More dialog from dlg's "&More..." and calls fnInside while it is up.
void WithMore(CNewClassDlg& dlg, const std::function<void(CMoreDlg&)>& fnInside)
{
    // fnInside has to end the More dialog itself, by OK, Cancel or reject(), to decide whether its
    // options are taken over or dropped.
    WhileClickedOpen<CMoreDlg>(dlg.GetDlgItem(IDC_MORE), fnInside);
}

// The names the file dialog's list shows now.
QStringList ListedNames(QFileDialog& fd)
{
    // Works with Qt's own file dialog, whose list view has the object name "listView"; a native
    // dialog has no such child. The rows are counted under rootIndex(), the folder on show, since
    // the model is a tree. Qt fills that model in the background, so callers poll this function
    // until an expected name turns up.
    QStringList names;
    auto* pList = fd.findChild<QListView*>(QStringLiteral("listView"));
    const QAbstractItemModel* pModel = pList->model();
    for (int i = 0; i < pModel->rowCount(pList->rootIndex()); ++i)
        names << pModel->index(i, 0, pList->rootIndex()).data().toString();
    return names;
}

// The bytes of the file; "<missing>" when it cannot be read.
QByteArray ReadOrMissing(const QString& strPath)
{
    QFile file(strPath);
    // The marker keeps an unreadable file apart from an empty one. Two unreadable files still
    // compare equal, which is why the comparing tests also check how the content starts.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    // A failed QVERIFY returns from this helper and not from the calling test, though the test is
    // still marked as failed. WriteOnly truncates a file that is already there, and the QFile
    // destructor flushes and closes it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Each private slot is a test, and a slot with the suffix _data supplies the rows for the one it
// is named after. Qt Test calls init() and cleanup() around every row, so rows share no window or
// folder. The tests copy what they see during a modal run into locals and compare after it,
// because a failed check inside a lambda returns from that lambda alone and the test would carry
// on.
class CNewClassDlgTest : public QObject
{
    Q_OBJECT

private:
    // Made in init() and deleted in cleanup(). Widgets the tests create under its MDI viewport go
    // with it.
    CTolvaneMainFrame* m_pFrame = nullptr;
    // Owned here. Its destructor removes the folder with whatever a test has written into it.
    QTemporaryDir* m_pDir = nullptr;
    // The working directory from before the test, put back by cleanup().
    QString m_strOldCurrent;
    // The template texts handed to the dialogs. The object outlives a single row, so init() resets
    // it; the style test changes one of its texts.
    CTolvaneFileInfo m_fileInfo;

    // A path inside the test's folder.
    QString InDir(const QString& strName) const { return m_pDir->filePath(strName); }

private slots:
    void init()
    {
        m_pFrame = new CTolvaneMainFrame;
        m_pFrame->show();
        // Key clicks in the tests go to QGuiApplication::focusWindow(), which is null while no
        // window of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame));
        m_pDir = new QTemporaryDir;
        QVERIFY(m_pDir->isValid());
        m_strOldCurrent = QDir::currentPath();
        // Relative names typed into the dialog, such as "item", resolve against the working
        // directory. With the temporary folder there, the files land where InDir() looks for them.
        QDir::setCurrent(m_pDir->path());
        m_fileInfo.SetDefaults();
    }
    void cleanup()
    {
        // Leave the folder before deleting it: the process would otherwise stand in a directory
        // that is gone, and some platforms refuse to remove a directory in use.
        QDir::setCurrent(m_strOldCurrent);
        delete m_pDir;
        // With the pointer at null, a later delete does nothing should init() stop at its window
        // check before it makes a new folder.
        m_pDir = nullptr;
        delete m_pFrame;
        m_pFrame = nullptr;
    }

    // The parent is the view, a window inside the main window; the dialog is centred
    // over the main window and shows the view's options.
    void OpensWithTheViewsOptionsCentredOverTheMainWindow()
    {
        // A child widget and not a window of its own, so the dialog has to find the main window
        // above it to be centred. The viewport owns it, and it is deleted with the frame.
        auto* pView = new QWidget(m_pFrame->MdiArea()->viewport());
        pView->show();
        // Moved before the dialog is constructed, so the centre compared further down is the one
        // of this new place.
        m_pFrame->move(60, 40);
        CClassSpec spec;
        spec.m_strClassName = "CItem";
        spec.m_strBaseClassName = "CObject";
        spec.m_strFileName = "Work/Item";
        // Every flag the other way round from its default.
        for (const auto& flag : kSectionFlags)
            spec.*(flag.m_pFlag) = !(spec.*(flag.m_pFlag));

        CNewClassDlg dlg(m_fileInfo, spec, pView);
        // These locals carry what the lambda reads out of the modal run. The two flags start as
        // false, the failing value, so a lambda that did not run cannot pass the checks at the
        // end.
        QString strTitle;
        QPoint center;
        CClassSpec shown;
        bool bDefaultEnabled = false;
        bool bCreateEnabled = false;
        QCOMPARE(RunModal(dlg,
                          [&](CNewClassDlg& d)
                          {
                              strTitle = d.windowTitle();
                              center = FrameCenter(d);
                              bDefaultEnabled = CheckBox(d, IDC_DEFAULT_CONSTRUCTOR)->isEnabled();
                              bCreateEnabled = d.GetDlgItem(IDOK)->isEnabled();
                              shown.m_strClassName = Box(d, IDC_CLASS_NAME)->text().toStdString();
                              shown.m_strBaseClassName =
                                  Box(d, IDC_BASE_CLASS_NAME)->text().toStdString();
                              shown.m_strFileName = Box(d, IDC_FILE_NAME)->text().toStdString();
                              // Reads the boxes back through the same table that set the flags.
                              // The comparison of shown with spec therefore covers each section
                              // flag along with the three names.
                              for (std::size_t i = 0; i < std::size(kSectionFlags); ++i)
                                  shown.*(kSectionFlags[i].m_pFlag) =
                                      CheckBox(d, static_cast<int>(SectionBoxId(i)))->isChecked();
                              ClickThroughWindow(d.GetDlgItem(IDCANCEL));
                          }),
                 IDCANCEL);
        QCOMPARE(strTitle, QStringLiteral("Create Class"));
        // The distance is |dx| + |dy|, so a dialog one pixel off in both directions gives 2 and
        // passes. This leaves room for halving odd widths and heights, while a dialog centred on
        // another window fails.
        QVERIFY((center - FrameCenter(*m_pFrame)).manhattanLength() <= 2);
        QCOMPARE(shown, spec);
        QVERIFY(bDefaultEnabled);
        QVERIFY(bCreateEnabled);
        // The More options start at their defaults.
        QCOMPARE(dlg.GetMoreOptions(), CMoreOptions());
    }

    // "&Create Files" is offered exactly while both the class-name and the file-name
    // box hold a character, at the start and as the user types.
    void CreateButtonFollowsBothNameBoxes_data()
    {
        QTest::addColumn<QString>("strClass");
        QTest::addColumn<QString>("strBase");
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<bool>("bEnabled");
        QTest::newRow("no names") << ""
                                  << ""
                                  << "" << false;
        QTest::newRow("class name only") << "CItem"
                                         << ""
                                         << "" << false;
        QTest::newRow("file name only") << ""
                                        << ""
                                        << "item" << false;
        // A base class name does not stand in for the class name: two filled boxes are not enough
        // if the class-name box is empty.
        QTest::newRow("base class and file name") << ""
                                                  << "CObject"
                                                  << "item" << false;
        QTest::newRow("one character each") << "C"
                                            << ""
                                            << "i" << true;
        // The text is not trimmed for this rule. A single space in the class-name box and two in
        // the file-name box count as characters, so the button is enabled even though these are no
        // usable names.
        QTest::newRow("blanks count") << " "
                                      << ""
                                      << "  " << true;
    }
    void CreateButtonFollowsBothNameBoxes()
    {
        QFETCH(QString, strClass);
        QFETCH(QString, strBase);
        QFETCH(QString, strFile);
        QFETCH(bool, bEnabled);
        CClassSpec spec;
        spec.m_strClassName = strClass.toStdString();
        spec.m_strBaseClassName = strBase.toStdString();
        spec.m_strFileName = strFile.toStdString();
        CNewClassDlg dlg(m_fileInfo, spec, m_pFrame);
        // The results start at the wrong answer for the row. If the check inside the lambda
        // returns early, the comparisons after the run still fail and do not pass on untouched
        // values.
        bool bAtStart = !bEnabled;
        bool bTyped = !bEnabled;
        bool bEmptied = true;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     auto* pCreate = d.GetDlgItem(IDOK);
                     bAtStart = pCreate->isEnabled();
                     // Clearing the boxes first makes the typed case independent of the starting
                     // one. With only the base class filled in, the button must be disabled in
                     // every row.
                     TypeInto(Box(d, IDC_CLASS_NAME), QString());
                     TypeInto(Box(d, IDC_FILE_NAME), QString());
                     TypeInto(Box(d, IDC_BASE_CLASS_NAME), QStringLiteral("CBase"));
                     QVERIFY(!pCreate->isEnabled());
                     // The file name comes last, so in the enabled rows it is this box's change
                     // that has to enable the button. For "C" and "i" the button is still disabled
                     // after "C" and enabled after "i".
                     TypeInto(Box(d, IDC_CLASS_NAME), strClass);
                     TypeInto(Box(d, IDC_BASE_CLASS_NAME), strBase);
                     TypeInto(Box(d, IDC_FILE_NAME), strFile);
                     bTyped = pCreate->isEnabled();
                     // Only an enabled button can show that emptying a box disables it again. In
                     // the other rows bEmptied keeps its starting value and the final check does
                     // not look at it.
                     if (bEnabled)
                     {
                         TypeInto(Box(d, IDC_FILE_NAME), QString());
                         bEmptied = pCreate->isEnabled();
                     }
                 });
        QCOMPARE(bAtStart, bEnabled);
        QCOMPARE(bTyped, bEnabled);
        QVERIFY2(!bEnabled || !bEmptied, "emptying the file-name box leaves it enabled");
    }

    // While "&Create Files" is disabled, neither its click nor Enter writes anything
    // or says anything.
    void DisabledCreateButtonWritesNothing()
    {
        CClassSpec spec;
        // The class name without a file name leaves the button disabled.
        spec.m_strClassName = "CItem";
        CNewClassDlg dlg(m_fileInfo, spec, m_pFrame);
        bool bStillUp = false;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     ClickThroughWindow(d.GetDlgItem(IDOK));
                     // Enter in a box the user clicked into presses the default button.
                     ClickThroughWindow(Box(d, IDC_CLASS_NAME));
                     // The key is sent to the window and not to the line edit, so it takes the way
                     // of a real key press: the focused box first, then the dialog's handling of
                     // its default button. Key_Return is the main key, Key_Enter the one on the
                     // number pad.
                     QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                     ClickThroughWindow(Box(d, IDC_FILE_NAME));
                     QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Enter);
                     // Lets events that were posted by the clicks and keys run, so a dialog about
                     // to close or a message box about to open would show up in the next check.
                     QCoreApplication::processEvents();
                     // The dialog is visible, so it was not closed, and it is the active modal
                     // widget, so no message box stands over it.
                     bStillUp = d.isVisible() && QApplication::activeModalWidget() == &d;
                 });
        QVERIFY(bStillUp);
        // Hidden files are listed too, so a dot file left behind, such as a lock, would also fail
        // the test.
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The file dialog's settings, then a file chosen in it: the box takes the path
    // without the extension of the file's own name.
    void BrowseTakesTheChosenFileWithoutItsExtension_data()
    {
        QTest::addColumn<QString>("strFolder");
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<QString>("strStem");
        QTest::newRow("header") << ""
                                << "MyClass.h"
                                << "MyClass";
        QTest::newRow("source") << ""
                                << "MyClass.cpp"
                                << "MyClass";
        // Only the file's own name loses its extension. The dot in "v1.0" belongs to the folder
        // and stays, so "v1.0/Foo.h" becomes "v1.0/Foo".
        QTest::newRow("dotted folder") << "v1.0"
                                       << "Foo.h"
                                       << "v1.0/Foo";
        // Just the last extension goes: "my.class.h" becomes "my.class", not "my".
        QTest::newRow("dotted name") << ""
                                     << "my.class.h"
                                     << "my.class";
        // The name has no dot, but the folder has one. Cutting the path at its last dot would
        // leave "v1"; the expected result is "v1.0/Foo".
        QTest::newRow("no extension typed") << "v1.0"
                                            << "Foo"
                                            << "v1.0/Foo";
        // Qt alone reads a double quote as a list of quoted names.
        QTest::newRow("double quote") << ""
                                      << "a\"b.h"
                                      << "a\"b";
        QTest::newRow("double quotes, no extension") << "v1.0"
                                                     << "\"x\" \"y\""
                                                     << "v1.0/\"x\" \"y\"";
    }
    void BrowseTakesTheChosenFileWithoutItsExtension()
    {
        QFETCH(QString, strFolder);
        QFETCH(QString, strTyped);
        QFETCH(QString, strStem);
        if (!strFolder.isEmpty())
            QVERIFY(QDir(m_pDir->path()).mkpath(strFolder));
        CClassSpec spec;
        spec.m_strClassName = "CItem";
        // Shown in the file dialog's name box when it opens, which strInitialName checks.
        spec.m_strFileName = "Start";
        CNewClassDlg dlg(m_fileInfo, spec, m_pFrame);

        QString strTitle, strSelectedFilter, strSuffix, strInitialName;
        QStringList filters;
        bool bSaveMode = false, bOptions = false, bOwned = false;
        QString strShown;
        bool bCreateEnabled = false;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     WhileClickedOpen<QFileDialog>(
                         d.GetDlgItem(IDC_BROWSE),
                         [&](QFileDialog& fd)
                         {
                             strTitle = fd.windowTitle();
                             filters = fd.nameFilters();
                             strSelectedFilter = fd.selectedNameFilter();
                             strSuffix = fd.defaultSuffix();
                             bSaveMode = fd.acceptMode() == QFileDialog::AcceptSave &&
                                         fd.fileMode() == QFileDialog::AnyFile;
                             // Qt's own dialog is needed for the child widgets looked up here by
                             // object name. Overwriting is not confirmed at this point because
                             // Create Files asks about an existing file itself; one question is
                             // enough.
                             bOptions = fd.testOption(QFileDialog::DontUseNativeDialog) &&
                                        fd.testOption(QFileDialog::DontConfirmOverwrite);
                             bOwned =
                                 fd.parentWidget() == &d && fd.windowModality() == Qt::WindowModal;
                             // "fileNameEdit" is the object name Qt's own file dialog gives its
                             // name box.
                             auto* pName = fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             QVERIFY(pName);
                             strInitialName = pName->text();
                             // An absolute path makes the outcome independent of the folder in
                             // which the dialog opened. The folder was created above, since a
                             // missing one is refused.
                             const QString strFolderPath =
                                 strFolder.isEmpty() ? m_pDir->path() : InDir(strFolder);
                             pName->setText(strFolderPath + "/" + strTyped);
                             // Return in the name box accepts the file dialog and closes it, so
                             // the next lines read the Create Class dialog with the chosen path in
                             // place.
                             QTest::keyClick(pName, Qt::Key_Return);
                         });
                     strShown = Box(d, IDC_FILE_NAME)->text();
                     bCreateEnabled = d.GetDlgItem(IDOK)->isEnabled();
                 });

        QCOMPARE(strTitle, QStringLiteral("Save As"));
        QCOMPARE(filters,
                 QStringList({"C++ sources (*.cpp)", "C++ headers (*.h)", "All Files (*.*)"}));
        QCOMPARE(strSelectedFilter, QStringLiteral("C++ sources (*.cpp)"));
        QCOMPARE(strSuffix, QStringLiteral("h"));
        QVERIFY(bSaveMode);
        QVERIFY(bOptions);
        QVERIFY(bOwned);
        QCOMPARE(strInitialName, QStringLiteral("Start"));
        QCOMPARE(strShown, InDir(strStem));
        // The class name was given in the spec and the file-name box now holds a path, so both
        // conditions of the button are met.
        QVERIFY(bCreateEnabled);
    }

    void BrowseCancelledKeepsTheBoxAsTyped()
    {
        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        QString strShown;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     // The text carries an extension on purpose: an accepted file would lose it,
                     // so finding ".h" still there shows that cancelling skips the whole step and
                     // does not just return the old name.
                     TypeInto(Box(d, IDC_FILE_NAME), QStringLiteral("Work/My.Item.h"));
                     WhileClickedOpen<QFileDialog>(d.GetDlgItem(IDC_BROWSE),
                                                   [](QFileDialog& fd) { fd.reject(); });
                     strShown = Box(d, IDC_FILE_NAME)->text();
                 });
        QCOMPARE(strShown, QStringLiteral("Work/My.Item.h"));
    }

    // A file in a folder that does not exist is refused inside the file dialog,
    // which stays open.
    void BrowseRefusesAFolderThatDoesNotExist()
    {
        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        QString strMessage;
        bool bOwnedByFileDialog = false;
        bool bStillOpen = false;
        QString strShown;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     TypeInto(Box(d, IDC_FILE_NAME), QStringLiteral("Item"));
                     WhileClickedOpen<QFileDialog>(
                         d.GetDlgItem(IDC_BROWSE),
                         [&](QFileDialog& fd)
                         {
                             auto* pName = fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             // Nothing creates "Missing" in this test, so the path names a folder
                             // that does not exist.
                             pName->setText(InDir("Missing/Foo.h"));
                             // Arranged before the key press, because the message box is modal:
                             // the key press does not return until the box has been answered.
                             AnswerNextMessageBox(
                                 [&](QMessageBox& box)
                                 {
                                     strMessage = box.text();
                                     bOwnedByFileDialog = box.parentWidget() == &fd;
                                     box.button(QMessageBox::Ok)->click();
                                 });
                             QTest::keyClick(pName, Qt::Key_Return);
                             // The file dialog must be the active modal widget again once the
                             // message is answered. It is then rejected, so the Create Class box
                             // keeps "Item".
                             bStillOpen =
                                 fd.isVisible() && QApplication::activeModalWidget() == &fd;
                             fd.reject();
                         });
                     strShown = Box(d, IDC_FILE_NAME)->text();
                 });
        // The message names the folder, not the file that was typed.
        QCOMPARE(strMessage,
                 InDir("Missing") + "\nThis folder does not exist.\nCheck the path and try again.");
        QVERIFY(bOwnedByFileDialog);
        QVERIFY(bStillOpen);
        QCOMPARE(strShown, QStringLiteral("Item"));
    }

    // "All Files (*.*)" lists every file, names without a '.' too.
    void BrowseAllFilesListsEveryFile()
    {
        // One file for each case: a name without a dot, a header, and a source that alone matches
        // the filter the dialog starts with.
        WriteFile(InDir("Makefile"), "all:\n");
        WriteFile(InDir("a.h"), "");
        WriteFile(InDir("b.cpp"), "");
        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        QStringList sources, all;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     WhileClickedOpen<QFileDialog>(
                         d.GetDlgItem(IDC_BROWSE),
                         [&](QFileDialog& fd)
                         {
                             fd.setDirectory(m_pDir->path());
                             // The model reads the folder in the background, so the list is polled
                             // until the expected file shows up before the names are taken.
                             QTRY_VERIFY(ListedNames(fd).contains("b.cpp"));
                             sources = ListedNames(fd);
                             auto* pTypes =
                                 fd.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                             QVERIFY(pTypes);
                             // End selects the last entry of the type list, "All Files (*.*)".
                             // Going by the keyboard makes the dialog apply the filter as it does
                             // for a user.
                             QTest::keyClick(pTypes, Qt::Key_End);
                             QCOMPARE(fd.selectedNameFilter(), QStringLiteral("All Files (*.*)"));
                             QTRY_VERIFY(ListedNames(fd).contains("Makefile"));
                             all = ListedNames(fd);
                             fd.reject();
                         });
                 });
        QCOMPARE(sources, QStringList({"b.cpp"}));
        // The list is sorted without regard to case. By character code the capital M would put
        // "Makefile" first.
        QCOMPARE(all, QStringList({"a.h", "b.cpp", "Makefile"}));
    }

    // After "&More..." confirms a framework kind, "&Default Constructor" is checked
    // and greyed, and "Off" leaves it checked; None offers it again with its check.
    void FrameworkKindForcesTheDefaultConstructor_data()
    {
        QTest::addColumn<int>("nKind");
        // The number is the index into s_kindIds; 0, no kind, is left out because it forces
        // nothing.
        QTest::newRow("DYNAMIC") << 1;
        QTest::newRow("DYNCREATE") << 2;
        QTest::newRow("SERIAL") << 3;
    }
    void FrameworkKindForcesTheDefaultConstructor()
    {
        QFETCH(int, nKind);
        CClassSpec spec;
        spec.m_strBaseClassName = "CObject";
        // The box starts unchecked, so a check found on it after More comes from the chosen kind
        // and not from the options passed in.
        spec.m_bDefaultConstructor = false;
        CNewClassDlg dlg(m_fileInfo, spec, m_pFrame);
        bool bForced = false;
        QStringList checkedAfterOff;
        bool bOfferedAgain = false;
        bool bKeptCheck = false;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     auto* pDefault = CheckBox(d, IDC_DEFAULT_CONSTRUCTOR);
                     WithMore(d,
                              [&](CMoreDlg& more)
                              {
                                  ClickThroughWindow(more.GetDlgItem(s_kindIds[nKind]));
                                  QTest::keyClicks(more.GetDlgItem(IDC_SCHEMA),
                                                   QStringLiteral("1"));
                                  ClickThroughWindow(more.GetDlgItem(IDOK));
                              });
                     // Forced means both: the box is checked, and it is greyed so the user cannot
                     // take the check away.
                     bForced = pDefault->isChecked() && !pDefault->isEnabled();
                     ClickThroughWindow(d.GetDlgItem(IDC_ALL_OFF));
                     // Walks all section boxes and keeps the names still checked. After "Off" just
                     // "default-ctor" may remain, held by the framework kind.
                     for (const auto& [strName, nId] : SectionBoxIds())
                         if (CheckBox(d, nId)->isChecked())
                             checkedAfterOff << strName;
                     WithMore(d,
                              [&](CMoreDlg& more)
                              {
                                  ClickThroughWindow(more.GetDlgItem(IDC_KIND_NONE));
                                  ClickThroughWindow(more.GetDlgItem(IDOK));
                              });
                     bOfferedAgain = pDefault->isEnabled();
                     // Going back to None enables the box but does not restore the unchecked state
                     // from the spec; the check set by the kind stays.
                     bKeptCheck = pDefault->isChecked();
                 });
        QVERIFY(bForced);
        QCOMPARE(checkedAfterOff, QStringList({"default-ctor"}));
        QVERIFY(bOfferedAgain);
        QVERIFY(bKeptCheck);
    }

    // Alt+S selects the base box; Alt+D then belongs to the greyed default
    // constructor, and Alt+Z, Alt+Q and the view's Alt+R to nothing here: none of them
    // may type its letter over the selected base name.
    void AltKeysOwnedByNoEnabledControlLeaveTheBaseName()
    {
        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        const int nResult = RunModal(
            dlg,
            [&](CNewClassDlg& d)
            {
                TypeInto(Box(d, IDC_CLASS_NAME), QStringLiteral("CItem"));
                TypeInto(Box(d, IDC_BASE_CLASS_NAME), QStringLiteral("CObject"));
                TypeInto(Box(d, IDC_FILE_NAME), QStringLiteral("item"));
                // The DYNAMIC kind greys the default-constructor box, which leaves Alt+D without
                // an enabled control to go to.
                WithMore(d,
                         [&](CMoreDlg& more)
                         {
                             ClickThroughWindow(more.GetDlgItem(IDC_KIND_DYNAMIC));
                             ClickThroughWindow(more.GetDlgItem(IDOK));
                         });
                d.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&d));
                QVERIFY(!CheckBox(d, IDC_DEFAULT_CONSTRUCTOR)->isEnabled());
                // The order matters: Alt+S goes first and selects the whole base name. From then
                // on a letter that reached the box as text would replace "CObject" with that
                // letter.
                for (const Qt::Key nKey : {Qt::Key_S, Qt::Key_D, Qt::Key_Z, Qt::Key_Q, Qt::Key_R})
                    QTest::keyClick(QGuiApplication::focusWindow(), nKey, Qt::AltModifier);
                // The focus must still be in the base box after the last key, so none of the four
                // later keys moved it either.
                QCOMPARE(QApplication::focusWidget(), Box(d, IDC_BASE_CLASS_NAME));
                QCOMPARE(Box(d, IDC_BASE_CLASS_NAME)->text(), "CObject");
                ClickThroughWindow(d.GetDlgItem(IDOK));
            });
        QCOMPARE(nResult, IDOK);
        // The trailing "\r" pins the end of the line: the base name is followed directly by the
        // CRLF line end, with no extra letter behind it.
        QVERIFY(ReadOrMissing(InDir("item.h")).contains("class CItem : public CObject\r"));
    }

    // A cancelled More dialog changes nothing in this dialog, but the has-base flag
    // it was opened with stays as the base-class box had it.
    void CancelledMoreKeepsTheDefaultConstructorAndTheBaseFlag()
    {
        CClassSpec spec;
        spec.m_strBaseClassName = "CObject";
        spec.m_bDefaultConstructor = false;
        CNewClassDlg dlg(m_fileInfo, spec, m_pFrame);
        bool bUntouched = false;
        bool bHasBaseWithBase = false;
        // Starts as true, the failing value, since false is expected. bHasBaseWithBase starts the
        // other way round for the same reason.
        bool bHasBaseWithout = true;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     auto* pDefault = CheckBox(d, IDC_DEFAULT_CONSTRUCTOR);
                     WithMore(d,
                              [&](CMoreDlg& more)
                              {
                                  ClickThroughWindow(more.GetDlgItem(IDC_KIND_DYNAMIC));
                                  ClickThroughWindow(more.GetDlgItem(IDCANCEL));
                              });
                     bUntouched = !pDefault->isChecked() && pDefault->isEnabled();
                     // The flag is set from the base-class box when More opens, so it is true here
                     // even though More was cancelled.
                     bHasBaseWithBase = d.GetMoreOptions().m_bHasBase;
                     // With the box emptied, a second cancelled run must turn the flag to false.
                     // This shows that it is taken anew at each opening and not kept from the
                     // first.
                     TypeInto(Box(d, IDC_BASE_CLASS_NAME), QString());
                     WithMore(d, [](CMoreDlg& more) { more.reject(); });
                     bHasBaseWithout = d.GetMoreOptions().m_bHasBase;
                 });
        QVERIFY(bUntouched);
        QVERIFY(bHasBaseWithBase);
        QVERIFY(!bHasBaseWithout);
        // DYNAMIC was clicked before Cancel, yet the stored kind is still None: the choices made
        // inside More are dropped.
        QCOMPARE(dlg.GetMoreOptions().m_nMfcKind, MfcKind::None);
    }

    // More runs window-modal over Create Class, at the top-left corner of its client
    // area; its "&Help" passes Create Class and reaches the main window, whose Little
    // Help window takes clicks meanwhile and stays open after both dialogs.
    void MoreRunsOverCreateClassAndItsHelpReachesTheMainWindow_data()
    {
        QTest::addColumn<bool>("bViewOwner");
        QTest::newRow("owned by the main window") << false;
        QTest::newRow("owned by a view inside it") << true;
    }
    void MoreRunsOverCreateClassAndItsHelpReachesTheMainWindow()
    {
        QFETCH(bool, bViewOwner);
        QWidget* pOwner = m_pFrame;
        if (bViewOwner)
        {
            pOwner = new QWidget(m_pFrame->MdiArea()->viewport());
            pOwner->show();
        }
        CNewClassDlg dlg(m_fileInfo, CClassSpec(), pOwner);
        QWidget* pMoreOwner = nullptr;
        bool bWindowModal = false;
        bool bTransientForCreateClass = false;
        QPoint morePlace, clientOrigin;
        bool bHelpOpened = false;
        bool bHelpTookClick = false;
        RunModal(dlg,
                 [&](CNewClassDlg& d)
                 {
                     d.move(150, 120);
                     // The window manager may carry out the move later, so the position is polled.
                     // The placement of More is measured against it below.
                     QTRY_COMPARE(d.pos(), QPoint(150, 120));
                     WithMore(d,
                              [&](CMoreDlg& more)
                              {
                                  QVERIFY(QTest::qWaitForWindowExposed(&more));
                                  pMoreOwner = more.parentWidget();
                                  bWindowModal = more.windowModality() == Qt::WindowModal;
                                  // Compares the native windows: the transient parent is what the
                                  // window system uses to keep More above its owner, and it is set
                                  // apart from the QWidget parent checked above.
                                  bTransientForCreateClass =
                                      more.windowHandle()->transientParent() == d.windowHandle();
                                  // The outer corner of More, frame included, is compared with the
                                  // inner corner of Create Class. mapToGlobal(0, 0) gives the
                                  // client area's origin below the title bar.
                                  morePlace = more.frameGeometry().topLeft();
                                  clientOrigin = d.mapToGlobal(QPoint(0, 0));

                                  ClickThroughWindow(more.GetDlgItem(ID_HELP_USAGE));
                                  // A QPointer turns null when the help window is deleted, so the
                                  // check after its OK button can be made whether closing hides
                                  // the window or destroys it.
                                  QPointer<CUsageDlg> pHelp = m_pFrame->UsageDlg();
                                  bHelpOpened = pHelp && pHelp->isVisible();
                                  QVERIFY(bHelpOpened);
                                  QVERIFY(QTest::qWaitForWindowExposed(pHelp));
                                  ClickThroughWindow(pHelp->GetDlgItem(IDOK));
                                  bHelpTookClick = pHelp.isNull() || !pHelp->isVisible();
                                  // Waits until the main window has let go of the closed help
                                  // window. The second click on "&Help" then has to open a new
                                  // one.
                                  QTRY_COMPARE(m_pFrame->UsageDlg(), nullptr);
                                  // Opened again and left open, so the end of the test can check
                                  // that the help window outlives both dialogs.
                                  ClickThroughWindow(more.GetDlgItem(ID_HELP_USAGE));
                                  QVERIFY(more.isVisible());
                                  more.reject();
                              });
                 });
        QCOMPARE(pMoreOwner, &dlg);
        QVERIFY(bWindowModal);
        QVERIFY(bTransientForCreateClass);
        QCOMPARE(morePlace, clientOrigin);
        QVERIFY(bHelpOpened);
        QVERIFY(bHelpTookClick);
        QVERIFY(m_pFrame->UsageDlg() && m_pFrame->UsageDlg()->isVisible());
        // Between runs More has no owner of its own.
        QCOMPARE(dlg.GetMoreDlg().parentWidget(), nullptr);
    }

    // A generator failure has been told in a message box owned by the dialog, which
    // stays open with every entry as typed; nothing is written.
    void GeneratorFailureKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("strClass");
        QTest::addColumn<QString>("strBase");
        QTest::addColumn<QString>("strFile");
        // When true, the header is written beforehand and the box is the question about replacing
        // it, answered with No; in the other rows the box is a message answered with Ok.
        QTest::addColumn<bool>("bHeaderExists");
        QTest::addColumn<QString>("strMessage");
        QTest::newRow("same names") << "CItem"
                                    << "CItem"
                                    << "Item" << false
                                    << "Names of the class and his father are identical.\n"
                                       "Think again!";
        QTest::newRow("invalid class name")
            << "My-Item"
            << ""
            << "Item" << false << "\"My-Item\" isn't definitly valid class name.\nThink again!";
        QTest::newRow("missing folder") << "CItem"
                                        << ""
                                        << "Missing/Item" << false << "I/O Error";
        // The name is typed as "Item" but the question is about "item.h": the file name is
        // lowered, so the existing file must have the lower-case name to be hit.
        QTest::newRow("declined replacement")
            << "CItem"
            << ""
            << "Item" << true << "item.h\nThis file exist.\nReplace it?";
    }
    void GeneratorFailureKeepsTheDialogOpen()
    {
        QFETCH(QString, strClass);
        QFETCH(QString, strBase);
        QFETCH(QString, strFile);
        QFETCH(bool, bHeaderExists);
        QFETCH(QString, strMessage);
        if (bHeaderExists)
            WriteFile(InDir("item.h"), "keep me");

        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        QString strShown;
        QWidget* pBoxOwner = nullptr;
        bool bStillUp = false;
        QStringList entries;
        const int nResult = RunModal(
            dlg,
            [&](CNewClassDlg& d)
            {
                TypeInto(Box(d, IDC_CLASS_NAME), strClass);
                TypeInto(Box(d, IDC_BASE_CLASS_NAME), strBase);
                TypeInto(Box(d, IDC_FILE_NAME), strFile);
                // Set up before the click, because the failure's message box is modal and the
                // click does not return while it is up.
                AnswerNextMessageBox(
                    [&](QMessageBox& box)
                    {
                        strShown = box.text();
                        pBoxOwner = box.parentWidget();
                        box.button(bHeaderExists ? QMessageBox::No : QMessageBox::Ok)->click();
                    });
                ClickThroughWindow(d.GetDlgItem(IDOK));
                QCoreApplication::processEvents();
                bStillUp = d.isVisible() && QApplication::activeModalWidget() == &d;
                // Read after the failure, to show that the three boxes still hold what was typed.
                entries << Box(d, IDC_CLASS_NAME)->text() << Box(d, IDC_BASE_CLASS_NAME)->text()
                        << Box(d, IDC_FILE_NAME)->text();
                // The failed run left the dialog open, so it is ended here by Cancel, which gives
                // the IDCANCEL expected below.
                ClickThroughWindow(d.GetDlgItem(IDCANCEL));
            });
        QCOMPARE(strShown, strMessage);
        QCOMPARE(pBoxOwner, &dlg);
        QVERIFY(bStillUp);
        QCOMPARE(entries, QStringList({strClass, strBase, strFile}));
        QCOMPARE(nResult, IDCANCEL);
        // After a declined replacement the old header is the only file: no source was written next
        // to it and no temporary or lock file is left. The other rows leave the folder empty.
        const QStringList expectedFiles = bHeaderExists ? QStringList({"item.h"}) : QStringList();
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Files | QDir::Hidden), expectedFiles);
        if (bHeaderExists)
            QCOMPARE(ReadOrMissing(InDir("item.h")), QByteArray("keep me"));
    }

    // A successful run ends with IDOK, keeps the file name as typed and writes the
    // two files byte for byte as halvern-gen writes them for the same options.
    void CreateFilesWritesWhatHalvernGenWrites_data()
    {
        QTest::addColumn<QString>("strClass");
        QTest::addColumn<QString>("strBase");
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<QStringList>("sectionsOff");
        QTest::addColumn<QStringList>("sectionsOn");
        QTest::addColumn<int>("nKind");
        QTest::addColumn<QString>("strSchema");
        QTest::addColumn<bool>("bAllTypedefs");
        QTest::addColumn<bool>("bMessageMap");
        // The header's path below the output folder. The file name is lowered but folders keep
        // their case: "Src/Shape" gives "Src/shape.h".
        QTest::addColumn<QString>("strHeader");
        // bEnter: "&Create Files" by Enter in the file-name box instead of a click.
        QTest::addColumn<bool>("bEnter");
        QTest::newRow("defaults, by Enter") << "CItem"
                                            << ""
                                            << "MyItem" << QStringList() << QStringList() << 0 << ""
                                            << false << true << "myitem.h" << true;
        // The default constructor is switched off first and More then selects SERIAL, which forces
        // it. halvern-gen gets the same two demands as --without and --kind, and both must settle
        // them alike.
        QTest::newRow("SERIAL with every typedef")
            << "CShape"
            << "CObject"
            << "Src/Shape" << QStringList({"operator=", "default-ctor"})
            << QStringList({"public-data", "private-data"}) << 3 << "1" << true << true
            << "Src/shape.h" << false;
        QTest::newRow("DYNCREATE without message map")
            << "CMyView"
            << "CView"
            << "MyView" << QStringList({"virtual-dtor"}) << QStringList() << 2 << "" << false
            << false << "myview.h" << false;
        QTest::newRow("every typedef without a base class")
            << "CPlain"
            << ""
            << "Plain" << QStringList({"copy-ctor", "implementation-functions", "protected-data"})
            << QStringList({"public-data"}) << 0 << "" << true << true << "plain.h" << false;
        // The header's extension typed with the name is not doubled.
        QTest::newRow("file name with its extension")
            << "CItem"
            << ""
            << "Item.h" << QStringList() << QStringList() << 0 << "" << false << true << "item.h"
            << false;
    }
    void CreateFilesWritesWhatHalvernGenWrites()
    {
        QFETCH(QString, strClass);
        QFETCH(QString, strBase);
        QFETCH(QString, strFile);
        QFETCH(QStringList, sectionsOff);
        QFETCH(QStringList, sectionsOn);
        QFETCH(int, nKind);
        QFETCH(QString, strSchema);
        QFETCH(bool, bAllTypedefs);
        QFETCH(bool, bMessageMap);
        QFETCH(QString, strHeader);
        QFETCH(bool, bEnter);

        // Fixes the time that stands for "now", so a date in the files cannot differ between the
        // two runs. The child process inherits the environment, which is why the variable is
        // removed only after halvern-gen has finished.
        qputenv("SOURCE_DATE_EPOCH", "1234567890");
        // The dialog writes below "desk" and halvern-gen below "gen", so both can produce files of
        // the same name without one replacing the other.
        const QString strTyped = "desk/" + strFile;
        QDir here(m_pDir->path());
        // Only the folder part is created: "desk/Src" for "Src/Shape", "desk" for "MyItem".
        // Without it the run would end in an I/O error.
        QVERIFY(here.mkpath(QFileInfo("desk/" + strFile).path()));
        QVERIFY(here.mkpath(QFileInfo("gen/" + strFile).path()));

        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        const int nResult =
            RunModal(dlg,
                     [&](CNewClassDlg& d)
                     {
                         TypeInto(Box(d, IDC_CLASS_NAME), strClass);
                         TypeInto(Box(d, IDC_BASE_CLASS_NAME), strBase);
                         TypeInto(Box(d, IDC_FILE_NAME), strTyped);
                         for (const QString& strName : sectionsOff)
                             CheckBox(d, SectionBoxIds().at(strName))->setChecked(false);
                         for (const QString& strName : sectionsOn)
                             CheckBox(d, SectionBoxIds().at(strName))->setChecked(true);
                         // More is run in every row, also when nothing is changed in it, so its
                         // confirmed defaults are compared with the generator's defaults too.
                         WithMore(d,
                                  [&](CMoreDlg& more)
                                  {
                                      // All typedefs are switched on first and the kind is chosen
                                      // after that, so the kind's own effect on the dialog comes
                                      // last.
                                      if (bAllTypedefs)
                                          ClickThroughWindow(more.GetDlgItem(IDC_ALL_ON));
                                      if (nKind != 0)
                                          ClickThroughWindow(more.GetDlgItem(s_kindIds[nKind]));
                                      QTest::keyClicks(more.GetDlgItem(IDC_SCHEMA), strSchema);
                                      // The message map is on by default, so one click switches it
                                      // off, which corresponds to --no-message-map.
                                      if (!bMessageMap)
                                          ClickThroughWindow(more.GetDlgItem(IDC_MESSAGE_MAP));
                                      ClickThroughWindow(more.GetDlgItem(IDOK));
                                  });
                         if (bEnter)
                         {
                             // The window manager's part: the owner of the ended More
                             // dialog is active again.
                             d.activateWindow();
                             QVERIFY(QTest::qWaitForWindowActive(&d));
                             ClickThroughWindow(Box(d, IDC_FILE_NAME));
                             QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                         }
                         else
                         {
                             ClickThroughWindow(d.GetDlgItem(IDOK));
                         }
                     });
        QCOMPARE(nResult, IDOK);
        // The name comes back exactly as typed, with its capitals and an extension such as in
        // "desk/Item.h", although the files on disk use the lowered name.
        QCOMPARE(QString::fromStdString(dlg.GetClassSpec().m_strFileName), strTyped);

        // The arguments are built from the same row that filled the dialog. Options left at their
        // default are not passed, so the defaults on both sides are compared as well.
        QStringList args = {"--class", strClass, "--file", "gen/" + strFile};
        if (!strBase.isEmpty())
            args << "--base" << strBase;
        if (!sectionsOff.isEmpty())
            args << "--without" << sectionsOff.join(',');
        if (!sectionsOn.isEmpty())
            args << "--with" << sectionsOn.join(',');
        if (nKind != 0)
            args << "--kind" << QString::fromUtf8(kMfcKindNames[nKind]);
        if (!strSchema.isEmpty())
            args << "--schema" << strSchema;
        if (bAllTypedefs)
            args << "--typedef"
                 << "all";
        if (!bMessageMap)
            args << "--no-message-map";
        QProcess gen;
        gen.setWorkingDirectory(m_pDir->path());
        gen.start(QStringLiteral(HALVERN_GEN_PATH), args);
        QVERIFY(gen.waitForFinished());
        qunsetenv("SOURCE_DATE_EPOCH");
        QCOMPARE(gen.exitCode(), 0);

        // Taking off the last character of "myitem.h" leaves "myitem.", and "cpp" completes the
        // source's name.
        const QString strImplementation = strHeader.chopped(1) + "cpp";
        const QByteArray header = ReadOrMissing(InDir("desk/" + strHeader));
        // Rules out the "<missing>" marker: without this check, two headers that were both not
        // written would compare equal.
        QVERIFY(header.startsWith("////"));
        QCOMPARE(header, ReadOrMissing(InDir("gen/" + strHeader)));
        QCOMPARE(ReadOrMissing(InDir("desk/" + strImplementation)),
                 ReadOrMissing(InDir("gen/" + strImplementation)));
    }

    // In a folder with a style file, Create Files writes what halvern-gen writes there
    // and says on the status bar which files and which style file; a style file that
    // cannot be used is a message box naming it, and nothing is written.
    // While another run holds the stem (a terminal run moving its files), Create Files
    // waits for its turn in a small modal box that keeps the windows painting, then
    // writes as ever; Cancel in the box gives the run up, and nothing is written.
    void CreateFilesWaitsForItsTurnInAWaitBox_data()
    {
        QTest::addColumn<bool>("bCancel");
        QTest::newRow("its turn comes") << false;
        QTest::newRow("cancelled") << true;
    }
    void CreateFilesWaitsForItsTurnInAWaitBox()
    {
        QFETCH(bool, bCancel);
        // Atomic because two threads share them: the holder sets bHeld once it has the lock, and
        // this thread sets bRelease to let it go.
        std::atomic<bool> bHeld = false, bRelease = false;
        std::thread holder(
            [&]
            {
                // The lock's name is a dot, the lowered stem and ".halvern-lock", in the folder of
                // the output files. It must match the one Create Files takes for "shape", or the
                // dialog would not have to wait. The lock is given back when the lambda ends.
                const CFileLock lock(InDir(".shape.halvern-lock").toStdString());
                bHeld = true;
                // Held until the box has been seen, at most five seconds.
                for (int i = 0; i < 500 && !bRelease; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        // The dialog may not start before the lock is held; it would otherwise get its turn at
        // once and no wait box would appear.
        while (!bHeld)
            std::this_thread::yield();

        // Runs while the box is up, as the windows' painting does.
        QString strBoxText;
        bool bBoxModal = false;
        int nTicksWithBox = 0;
        // The timer fires from the event loop of this thread, during the click on Create Files
        // below. That it fires at all while the run waits shows that the waiting keeps handling
        // events.
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout,
                [&]
                {
                    for (QWidget* pWindow : QApplication::topLevelWidgets())
                    {
                        auto* pBox = qobject_cast<CWaitBox*>(pWindow);
                        if (!pBox || !pBox->isVisible())
                            continue;
                        strBoxText = pBox->findChild<QLabel*>()->text();
                        // Accepts either way of being modal: the modal property or a window
                        // modality other than NonModal.
                        bBoxModal = pBox->isModal() || pBox->windowModality() != Qt::NonModal;
                        // Two looks pass without action and the third goes on. Three ticks with
                        // the box up show that events keep being handled, not just once as it
                        // opens.
                        if (++nTicksWithBox < 3)
                            continue;
                        // The lock is still held at this moment, so it is the Cancel button that
                        // ends the waiting and not the arrival of the turn.
                        if (bCancel)
                            ClickThroughWindow(pBox->findChild<QDialogButtonBox*>()->button(
                                QDialogButtonBox::Cancel));
                        bRelease = true;
                    }
                });
        look.start();

        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        bool bOpenAfterRun = false;
        const int nResult = RunModal(dlg,
                                     [&](CNewClassDlg& d)
                                     {
                                         TypeInto(Box(d, IDC_CLASS_NAME), "CShape");
                                         TypeInto(Box(d, IDC_FILE_NAME), "shape");
                                         ClickThroughWindow(d.GetDlgItem(IDOK));
                                         // A finished run has closed the dialog by now; a
                                         // cancelled one leaves it open like any other failure.
                                         bOpenAfterRun = d.isVisible();
                                     });
        // Set again in case the box did not appear, so the holder does not sit out its five
        // seconds. The thread has to be joined before it is destroyed, or the program terminates.
        bRelease = true;
        holder.join();
        look.stop();
        QCOMPARE(strBoxText, QStringLiteral("Waiting for another run into shape..."));
        QVERIFY(bBoxModal);
        QVERIFY(nTicksWithBox >= 3);
        // Both branches are cast to int so that the expected value has the type of nResult, which
        // QCOMPARE requires.
        QCOMPARE(nResult, bCancel ? int(IDCANCEL) : int(IDOK));
        QCOMPARE(bOpenAfterRun, bCancel);
        QCOMPARE(QFile::exists(InDir("shape.h")), !bCancel);
        QCOMPARE(QFile::exists(InDir("shape.cpp")), !bCancel);
        // Hidden windows are in this list too, so the wait box must have been destroyed and not
        // merely hidden.
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<CWaitBox*>(pWindow));
    }

    void CreateFilesFollowsTheFoldersStyle_data()
    {
        QTest::addColumn<QString>("strStyle"); // empty: no style file
        QTest::addColumn<QString>("strHeader");
        QTest::addColumn<QString>("strSource");
        QTest::addColumn<QString>("strFault"); // the message box's text after the path
        QTest::addColumn<QString>("strBase");
        QTest::addColumn<QString>("strNote"); // after the status bar's message
        QTest::newRow("styled") << "[style]\nline-ends=lf\nguard=pragma-once\n"
                                   "namespace=geo::shapes\nheader-extension=.hpp\n"
                                   "members=modern\nencoding=utf-8\n"
                                << "shape.hpp"
                                << "shape.cpp"
                                << ""
                                << ""
                                << "";
        // The base class has no header here either, but no note is expected: without a style file
        // the status bar says just which files were written.
        QTest::newRow("no style file") << ""
                                       << "shape.h"
                                       << "shape.cpp"
                                       << ""
                                       << "CSolid"
                                       << "";
        // With file-names = as-typed the capital S is kept, unlike in the other rows. Blanks
        // around the equals sign are accepted. No line-ends are set, so the files keep CRLF.
        QTest::newRow("as typed, .cc") << "[style]\nfile-names = as-typed\nsource-extension = .cc\n"
                                       << "Shape.h"
                                       << "Shape.cc"
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("base without header")
            << "[style]\nline-ends=lf\nmembers=modern\nencoding=utf-8\n"
            << "shape.h"
            << "shape.cpp"
            << ""
            << "CSolid"
            << "; no header found for the base class CSolid: add its #include";
        QTest::newRow("bad value") << "[style]\n\nline-ends = cr\n"
                                   << ""
                                   << ""
                                   << " cannot be used:\nline 3: line-ends takes crlf or lf, "
                                      "not \"cr\"\nNothing was written."
                                   << ""
                                   << "";
    }
    void CreateFilesFollowsTheFoldersStyle()
    {
        QFETCH(QString, strStyle);
        QFETCH(QString, strHeader);
        QFETCH(QString, strSource);
        QFETCH(QString, strFault);
        QFETCH(QString, strBase);
        QFETCH(QString, strNote);
        // The main window with its bars, for the status bar's message.
        QVERIFY(m_pFrame->OnCreate());
        qputenv("SOURCE_DATE_EPOCH", "1234567890");
        QDir here(m_pDir->path());
        // The style file goes into "styled" and the output into two folders below it, so both runs
        // have to find the style in a parent folder.
        QVERIFY(here.mkpath("styled/desk"));
        QVERIFY(here.mkpath("styled/gen"));
        const QString strStyleFile = InDir("styled/.halvern-style");
        if (!strStyle.isEmpty())
            WriteFile(strStyleFile, strStyle.toUtf8());
        // Set before the dialog is constructed from m_fileInfo. The byte 0xE9 followed by a line
        // end is not valid UTF-8, so the rows with encoding=utf-8 have text to convert, and the
        // CRLF line ends give line-ends=lf something to change.
        m_fileInfo.m_strCppFileHeader = "// Implementation File <FileName>.cpp\r\n// \xE9\r\n"
                                        "#include \"<FileName>.h\"\r\n";

        CNewClassDlg dlg(m_fileInfo, CClassSpec(), m_pFrame);
        QString strShown;
        const int nResult = RunModal(dlg,
                                     [&](CNewClassDlg& d)
                                     {
                                         TypeInto(Box(d, IDC_CLASS_NAME), "CShape");
                                         TypeInto(Box(d, IDC_FILE_NAME), "styled/desk/Shape");
                                         if (!strBase.isEmpty())
                                             TypeInto(Box(d, IDC_BASE_CLASS_NAME), strBase);
                                         // Prepared in every row, though only the faulty style
                                         // file should bring up a box. In the others strShown
                                         // stays empty, which is checked below.
                                         AnswerNextMessageBox(
                                             [&](QMessageBox& box)
                                             {
                                                 strShown = box.text();
                                                 box.button(QMessageBox::Ok)->click();
                                             });
                                         ClickThroughWindow(d.GetDlgItem(IDOK));
                                         QCoreApplication::processEvents();
                                         // A successful run has closed the dialog itself. After a
                                         // fault it is still open and is cancelled here, which
                                         // gives the IDCANCEL expected for that row.
                                         if (d.isVisible())
                                             ClickThroughWindow(d.GetDlgItem(IDCANCEL));
                                     });
        if (!strFault.isEmpty())
        {
            // Removed before the checks, since a failed one returns at once and the variable would
            // stay set for the tests that follow.
            qunsetenv("SOURCE_DATE_EPOCH");
            QCOMPARE(nResult, IDCANCEL);
            QCOMPARE(strShown, "The style file " + strStyleFile + strFault);
            QCOMPARE(QDir(InDir("styled/desk")).entryList(QDir::Files), QStringList());
            return;
        }
        QCOMPARE(nResult, IDOK);
        QCOMPARE(strShown, QString());
        // For the first row this reads "Wrote shape.hpp and shape.cpp (style: ...)" with the full
        // path of the style file. The part in brackets is left out when there is none, and the
        // note about the base class comes last.
        QCOMPARE(m_pFrame->StatusBar()->MessageText(),
                 "Wrote " + strHeader + " and " + strSource +
                     (strStyle.isEmpty() ? QString() : " (style: " + strStyleFile + ")") + strNote);

        std::string strMessage;
        // halvern-gen does not see m_fileInfo, so the changed template texts are saved as a
        // document and passed to it with -t.
        QVERIFY(WriteTemplateDocument(InDir("doc").toStdString(), m_fileInfo, strMessage));
        QProcess gen;
        gen.setWorkingDirectory(m_pDir->path());
        QStringList args = {"-c", "CShape", "-f", "styled/gen/Shape", "-t", "doc"};
        if (!strBase.isEmpty())
            args << "-b" << strBase;
        gen.start(QStringLiteral(HALVERN_GEN_PATH), args);
        QVERIFY(gen.waitForFinished());
        qunsetenv("SOURCE_DATE_EPOCH");
        QCOMPARE(gen.exitCode(), 0);
        for (const QString& strName : {strHeader, strSource})
        {
            const QByteArray bytes = ReadOrMissing(InDir("styled/desk/" + strName));
            QVERIFY(bytes.startsWith("////"));
            QCOMPARE(bytes, ReadOrMissing(InDir("styled/gen/" + strName)));
            // CRLF is expected without a style file and in the as-typed row, which does not set
            // line-ends. The other rows ask for lf, and there a single carriage return fails the
            // test.
            QCOMPARE(bytes.contains('\r'), strStyle.isEmpty() || strStyle.contains("as-typed"));
        }
    }
};

// Written out in place of QTEST_MAIN because the dialogs run under the program's own application
// class, with its dialog face applied before a window is made. qExec returns 0 when no test has
// failed, and that becomes the exit code.
int main(int argc, char** argv)
{
    CTolvaneApp app(argc, argv);
    ApplyDialogFace(app);
    CNewClassDlgTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NewClassDlgTest.moc"
