// The document file dialogs: the "All Files (*.*)" filter lists files without a
// dot in their names too, since document files have no extension.
#include "framework/dialogs/FileDialogs.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Runs the application's own open and save dialogs and works them from inside while they are up.
// Each test gives WhileModal two functions: the first opens the dialog and returns only when it
// closes, the second gets the open dialog, acts on it and has to close it. Results travel out
// through captured locals, which are checked after WhileModal. The file system model and the name
// box are found as child objects of Qt's widget dialog, so the tests depend on AskOpenFileName and
// AskSaveFileName not using a native one.
class CFileDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void AllFilesFilterListsNamesWithoutADot_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::newRow("no dot") << "Tolvan1";
        QTest::newRow("a dot") << "notes.txt";
    }
    void AllFilesFilterListsNamesWithoutADot()
    {
        QFETCH(QString, strName);
        QTemporaryDir dir;
        QFile file(dir.filePath(strName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file is enough, since only its name matters to the filter.
        file.close();

        bool bListed = false;
        QString strChosen;
        WhileModal(
            [&]
            {
                strChosen = AskOpenFileName(nullptr, QStringLiteral("File Open"),
                                            QStringLiteral("All Files (*.*)"));
            },
            [&](QWidget& modal)
            {
                auto& dlg = static_cast<QFileDialog&>(modal);
                dlg.setDirectory(dir.path());
                // If the dialog has no such model, bListed stays false and the test fails instead
                // of following a null pointer.
                auto* pModel = dlg.findChild<QFileSystemModel*>();
                // The folder is read in the background; a name the filter refuses is
                // left out or greyed, as the dialog is set.
                bListed = pModel && QTest::qWaitFor(
                                        [&]
                                        {
                                            // Looked up afresh on each poll, because the model's
                                            // rows change while the folder is being read.
                                            const QModelIndex folder = pModel->index(dir.path());
                                            for (int i = 0; i < pModel->rowCount(folder); ++i)
                                            {
                                                const QModelIndex index =
                                                    pModel->index(i, 0, folder);
                                                // The name alone is not enough: a greyed name is
                                                // still a row of the model, but without the enabled
                                                // flag.
                                                if (index.data().toString() == strName &&
                                                    (pModel->flags(index) & Qt::ItemIsEnabled))
                                                    return true;
                                            }
                                            return false;
                                        },
                                        3000);
                // Runs whether or not the name turned up within three seconds, so the dialog
                // closes and AskOpenFileName can return.
                dlg.reject();
            });
        QVERIFY(bListed);
        // A rejected dialog gives an empty name, whatever was listed.
        QCOMPARE(strChosen, QString());
    }

    // A typed name with double quotes is one name, saved exactly as typed; an
    // existing one is replaced only after the question, and No keeps the dialog open.
    void SaveTakesANameWithQuotesAsTyped_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<bool>("bExists");
        QTest::newRow("a\"b") << "a\"b" << false;
        // Qt's file dialog reads quoted parts as separate names, so this text could be taken for
        // the two files a and b; the expected result is one name with all four quotes in it.
        QTest::newRow("\"a\" \"b\"") << "\"a\" \"b\"" << false;
        QTest::newRow("existing \"q\"") << "\"q\"" << true;
    }
    void SaveTakesANameWithQuotesAsTyped()
    {
        QFETCH(QString, strTyped);
        QFETCH(bool, bExists);
        QTemporaryDir dir;
        if (bExists)
        {
            // The file is closed at the end of this block, when the QFile is destroyed, so it
            // exists on disk before the dialog opens.
            QFile file(dir.filePath(strTyped));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString strChosen;
        QStringList questions;
        bool bStayedOpen = false;
        WhileModal(
            [&]
            {
                strChosen = AskSaveFileName(nullptr, QStringLiteral("Save As"),
                                            QStringLiteral("All Files (*.*)"), QString());
            },
            [&](QWidget& modal)
            {
                auto& dlg = static_cast<QFileDialog&>(modal);
                dlg.setDirectory(dir.path());
                auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(pName);
                pName->setText(strTyped);
                if (bExists)
                {
                    // The answer has to be arranged before accept(), because the question is modal
                    // and accept() does not return until it is answered.
                    AnswerNextMessageBox(
                        [&](QMessageBox& box)
                        {
                            questions << box.text();
                            box.button(QMessageBox::No)->click();
                        });
                    // QFileDialog declares accept() protected while QDialog has it public; the
                    // call through the base is virtual and still runs the dialog's own version.
                    static_cast<QDialog&>(dlg).accept();
                    // Read between the two attempts: after No the dialog must still be up, with
                    // the typed name ready to be accepted again.
                    bStayedOpen = dlg.isVisible();
                    AnswerNextMessageBox(
                        [&](QMessageBox& box)
                        {
                            questions << box.text();
                            box.button(QMessageBox::Yes)->click();
                        });
                }
                // For a new name this is the only attempt; for an existing one it is the second,
                // answered with Yes, and it closes the dialog.
                static_cast<QDialog&>(dlg).accept();
            });
        QCOMPARE(strChosen, QDir(dir.path()).filePath(strTyped));
        if (bExists)
        {
            QVERIFY(bStayedOpen);
            // One question for each attempt, so the No given first must not be remembered as an
            // answer for the second.
            QCOMPARE(questions.size(), 2);
            QVERIFY2(questions.front().contains(strTyped), qPrintable(questions.front()));
        }
    }

    // Alt with a letter that no control of the file dialog owns leaves its name box
    // as typed.
    void AltLetterTypesNothingIntoTheNameBox()
    {
        QString strTyped;
        WhileModal(
            [&] {
                AskOpenFileName(nullptr, QStringLiteral("File Open"),
                                QStringLiteral("All Files (*.*)"));
            },
            [&](QWidget& modal)
            {
                auto* pName = modal.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(pName);
                pName->setFocus();
                // Text is typed before the Alt key so that both faults show: an added letter would
                // give "abcq", and a cleared or replaced selection would lose "abc".
                QTest::keyClicks(pName, QStringLiteral("abc"));
                QTest::keyClick(pName, Qt::Key_Q, Qt::AltModifier);
                // Copied out before reject(), since the name box belongs to the dialog and may be
                // gone once WhileModal returns.
                strTyped = pName->text();
                static_cast<QDialog&>(modal).reject();
            });
        QCOMPARE(strTyped, QStringLiteral("abc"));
    }
};

QTEST_MAIN(CFileDialogsTest)
#include "FileDialogsTest.moc"
