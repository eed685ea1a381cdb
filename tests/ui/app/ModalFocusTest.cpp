// Activating a window that a modal dialog or message box blocks brings the modal
// window back with the keyboard, so Escape reaches it; a window the modal one does
// not block (a parentless window beside window-modal dialogs) keeps the activation.
#include "framework/platform/ModalFocus.h"
#include "UiTestSupport.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/MessageBox.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

namespace
{

// A top-level window with an edit box that takes the focus when it is activated.
QWidget* MakeWindow(const QString& strTitle, QWidget* pParent = nullptr)
{
    // The Qt::Window flag keeps this a top-level window even when a parent is given. The parent
    // then only owns it, and deleting the parent deletes this window too.
    auto* pWindow = new QWidget(pParent, Qt::Window);
    pWindow->setWindowTitle(strTitle);
    auto* pEdit = new QLineEdit(pWindow);
    // The window is not shown yet, so this only marks the edit box as the one that gets the
    // keyboard once the window becomes active.
    pEdit->setFocus();
    pWindow->resize(300, 200);
    pWindow->show();
    return pWindow;
}

// Lets activation requests and the calls they queue run to their end.
void Settle()
{
    // A call handled in one pass may queue another, so a single pass is not relied on to reach the
    // end of the chain.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class CModalFocusTest : public QObject
{
    Q_OBJECT

private:
    // Owns the dialogs' side of the picture: outer, the owned message box and pSibling are all
    // created with it as parent.
    QWidget* m_pMain = nullptr;
    // Has no parent, so a dialog that is modal only to m_pMain's windows leaves it free. Only the
    // ownerless message box is expected to block it.
    QWidget* m_pHelper = nullptr;

private slots:
    void init()
    {
        m_pMain = MakeWindow(QStringLiteral("main"));
        m_pHelper = MakeWindow(QStringLiteral("parentless"));
        QVERIFY(QTest::qWaitForWindowExposed(m_pMain));
        QVERIFY(QTest::qWaitForWindowExposed(m_pHelper));
        // The helper was shown last and may hold the activation, so every row starts by handing it
        // back to the main window.
        m_pMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pMain));
    }
    void cleanup()
    {
        delete m_pHelper;
        // This also removes a pSibling that is still alive because a failed check returned before
        // its own delete.
        delete m_pMain;
    }

    // strModal: what runs modally. strClicked: the window then activated, as the
    // window manager does on a click. bBack: whether the modal window comes back.
    void ActivatingABlockedWindowBringsTheModalWindowBack_data()
    {
        QTest::addColumn<QString>("strModal");
        QTest::addColumn<QString>("strClicked");
        QTest::addColumn<bool>("bBack");
        QTest::newRow("dialog: its owner") << "dialog"
                                           << "main" << true;
        QTest::newRow("dialog: a parentless window") << "dialog"
                                                     << "helper" << false;
        QTest::newRow("dialog: a window its owner owns") << "dialog"
                                                         << "sibling" << true;
        QTest::newRow("message box: its owner") << "box"
                                                << "main" << true;
        QTest::newRow("message box: a parentless window") << "box"
                                                          << "helper" << false;
        // With no owner there is no window to limit the blocking to, so even the parentless helper
        // must give the activation back.
        QTest::newRow("ownerless message box: any window") << "ownerless box"
                                                           << "helper" << true;
        QTest::newRow("dialog over dialog: the main window") << "nested"
                                                             << "main" << true;
        QTest::newRow("dialog over dialog: the first dialog") << "nested"
                                                              << "outer" << true;
        QTest::newRow("dialog over dialog: a parentless window") << "nested"
                                                                 << "helper" << false;
    }
    void ActivatingABlockedWindowBringsTheModalWindowBack()
    {
        QFETCH(QString, strModal);
        QFETCH(QString, strClicked);
        QFETCH(bool, bBack);

        QWidget* pSibling = MakeWindow(QStringLiteral("owned by main"), m_pMain);
        QVERIFY(QTest::qWaitForWindowExposed(pSibling));
        // Showing the sibling may have moved the activation; the modal window is to open over an
        // active main window in each row.
        m_pMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pMain));

        CDialog outer(IDD_NEWCLASS, m_pMain);
        // Created without a parent, yet the nested rows expect it to block both outer and the main
        // window while leaving the helper alone.
        CDialog inner(IDD_MORE, nullptr);
        // A failing QVERIFY inside the lambda returns from the lambda only. This flag is set by
        // its last statement, so the outer function can tell whether all the checks were reached.
        bool bChecked = false;

        auto inside = [&](QWidget& modal)
        {
            // Declared before the first check, so that its destructor also runs when a check fails
            // and returns early.
            CEndIfOpen guard{modal};
            QVERIFY(QTest::qWaitForWindowActive(&modal));
            QWidget* pClicked = strClicked == "main"      ? m_pMain
                                : strClicked == "helper"  ? m_pHelper
                                : strClicked == "sibling" ? pSibling
                                                          : static_cast<QWidget*>(&outer);
            // The counter must exist before the activation is requested. Waiting for its count
            // matters in the rows with bBack: the modal window is active beforehand, so the
            // comparison below could pass before anything had happened.
            CEventCounter activations(QEvent::WindowActivate, pClicked);
            pClicked->activateWindow();
            QTRY_VERIFY(activations.m_nCount > 0);
            Settle();
            if (bBack)
            {
                QTRY_COMPARE(QApplication::activeWindow(), &modal);
                // The keyboard reaches the modal window again.
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
                // Escape went to whichever window holds the focus, not to modal by name, so a
                // hidden modal window shows that the keyboard was really there.
                QVERIFY(!modal.isVisible());
            }
            else
            {
                QCOMPARE(QApplication::activeWindow(), pClicked);
                // The keyboard is with the clicked window here, so the modal window is ended by a
                // direct call instead of Escape.
                static_cast<QDialog&>(modal).reject();
            }
            bChecked = true;
        };

        if (strModal == "dialog")
            WhileModal([&] { outer.DoModal(); }, inside);
        else if (strModal == "box" || strModal == "ownerless box")
            WhileModal(
                [&] {
                    ShowMessage(strModal == "box" ? m_pMain : nullptr,
                                QStringLiteral("Think again!"));
                },
                inside);
        else
            WhileModal([&] { outer.DoModal(); },
                       [&](QWidget& modal)
                       {
                           // The first dialog stays open while the second runs inside it. No
                           // statement here rejects outer, so ending it is left to this guard once
                           // the inner run returns.
                           CEndIfOpen guard{modal};
                           QVERIFY(QTest::qWaitForWindowActive(&modal));
                           WhileModal([&] { inner.DoModal(); }, inside);
                       });
        QVERIFY(bChecked);
        delete pSibling;
    }

    // Which window a blocked one hands on to, without any activation.
    void TheLastModalWindowOfTheChainIsTheOneBroughtBack()
    {
        CDialog outer(IDD_NEWCLASS, m_pMain);
        CDialog inner(IDD_MORE, nullptr);
        QWidget* pForMain = nullptr;
        QWidget* pForOuter = nullptr;
        QWidget* pForInner = nullptr;
        // Starts as a non-null value because nullptr is the expected answer; a lookup that never
        // ran would fail the comparison.
        QWidget* pForHelper = m_pHelper;
        WhileModal([&] { outer.DoModal(); },
                   [&](QWidget&)
                   {
                       WhileModal([&] { inner.DoModal(); },
                                  [&](QWidget&)
                                  {
                                      // The answers are only collected here and compared after
                                      // both dialogs have closed, because a failing QCOMPARE would
                                      // return before the reject calls.
                                      pForMain = ModalWindowBlocking(m_pMain);
                                      pForOuter = ModalWindowBlocking(&outer);
                                      pForInner = ModalWindowBlocking(&inner);
                                      pForHelper = ModalWindowBlocking(m_pHelper);
                                      inner.reject();
                                  });
                       outer.reject();
                   });
        // The main window is blocked by outer, which is itself blocked by inner, so the search
        // must go on past outer.
        QCOMPARE(pForMain, &inner);
        QCOMPARE(pForOuter, &inner);
        QCOMPARE(pForInner, nullptr);
        QCOMPARE(pForHelper, nullptr);
        // With both dialogs closed nothing blocks the main window any more.
        QCOMPARE(ModalWindowBlocking(m_pMain), nullptr);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CModalFocusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ModalFocusTest.moc"
