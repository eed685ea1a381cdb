// The template builder on the program's real templates: positions in dialog units
// of each template's own font, the mapping of the fonts, tab order, mnemonics, the
// default button, Escape, radio groups and group boxes that let clicks through.
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogFace.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <vector>

// Test data columns hold their values by meta type, so the vector that addColumn and QFETCH use
// for the tab order is declared to Qt. The macro specialises a Qt template and therefore stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<int>)

namespace
{

// The units by their definition: a quarter of the average width of the letters,
// an eighth of the height of the font the dialog shows.
QRect ExpectedPixels(const QFont& font, int x, int y, int cx, int cy)
{
    // Positions and sizes go through the same conversion, each of the four numbers rounded on its
    // own. With an average width of 7 and a height of 16 pixels, the units 128, 8, 29, 8 become
    // 128*7/4 = 224, 8*16/8 = 16, 29*7/4 = 50.75, so 51, and 16.
    const QFontMetrics fm(font);
    const double dAverage = fm.horizontalAdvance(QStringLiteral(
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                            52.0;
    // The average is rounded to a whole pixel before it is multiplied. An average of 6.6 counts as
    // 7, so 128 units are 224 pixels and not 211; rounding at the end alone would put wide
    // controls several pixels off.
    const int nWidth = qRound(dAverage);
    const int nHeight = fm.height();
    // The product is a whole number and the division by 4.0 keeps its fraction until qRound;
    // dividing by 4 would cut 50.75 down to 50.
    auto h = [&](int n) { return qRound(n * nWidth / 4.0); };
    auto v = [&](int n) { return qRound(n * nHeight / 8.0); };
    return QRect(h(x), v(y), h(cx), v(cy));
}

// The widgets that Tab visits, in order, starting from the first.
std::vector<QWidget*> TabChain(const CDialog& dlg)
{
    // Qt links the widgets of a window in a ring. The walk starts at the first tab stop, which the
    // dialog must have, and ends on coming back to it. The test stands at the end of the loop
    // because p equals pFirst at the start.
    std::vector<QWidget*> chain;
    QWidget* pFirst = dlg.Controls().FirstTabStop();
    QWidget* p = pFirst;
    do
    {
        // Labels and group boxes are in the ring too but take no Tab focus, and Tab passes over
        // disabled controls. Visibility is not asked for, since the dialogs given to this function
        // have not been shown and their controls would count as hidden.
        if ((p->focusPolicy() & Qt::TabFocus) && p->isEnabled() && p->window() == &dlg && p != &dlg)
            chain.push_back(p);
        p = p->nextInFocusChain();
    } while (p && p != pFirst);
    return chain;
}

} // namespace

// Every test builds its own dialog on the stack from a template number and finds the controls by
// id, so no test depends on what another did. Layout, fonts and parents are read from a dialog
// that was not shown; tests that send keys or clicks call Create() first, and those that need
// shortcuts or the application's focus widget also wait for the window to be active. A slot ending
// in _data supplies the rows for the slot of the same name.
class CDialogBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the dialogs below are built after the face
    // has been applied to the application.
    void initTestCase() { ApplyDialogFace(*qApp); }

    void ControlsSitAtTheirDialogUnits_data()
    {
        // Qt Test checks that a value streamed into a row has exactly the type of its column, so
        // template numbers go into an unsigned column and control ids into an int one. QFETCH must
        // name the same types again.
        QTest::addColumn<unsigned>("nTemplate");
        QTest::addColumn<int>("nId");
        QTest::addColumn<QRect>("units");
        QTest::newRow("about version") << IDD_ABOUTBOX << IDC_VERSION << QRect(128, 8, 29, 8);
        QTest::newRow("about OK") << IDD_ABOUTBOX << IDOK << QRect(68, 60, 45, 16);
        QTest::newRow("form CPP header")
            << IDD_TOLVANE_FORM << IDC_CPP_HEADER << QRect(0, 109, 320, 79);
        QTest::newRow("create browse") << IDD_NEWCLASS << IDC_BROWSE << QRect(196, 36, 50, 14);
        // An id is unique within one dialog only: IDC_ALL_ON is a control of IDD_MORE as well, so
        // a row needs the template and the id together.
        QTest::newRow("create on") << IDD_NEWCLASS << IDC_ALL_ON << QRect(141, 129, 16, 12);
        QTest::newRow("more none") << IDD_MORE << IDC_KIND_NONE << QRect(148, 56, 44, 10);
        // This box is a child of the "MFC" group box. Its own pos() would count from that box, so
        // the row holds only through the mapTo in the test.
        QTest::newRow("more schema") << IDD_MORE << IDC_SCHEMA << QRect(148, 88, 72, 12);
        QTest::newRow("usage thank you") << IDD_USAGE << IDOK << QRect(68, 192, 50, 14);
    }
    void ControlsSitAtTheirDialogUnits()
    {
        QFETCH(unsigned, nTemplate);
        QFETCH(int, nId);
        QFETCH(QRect, units);
        CDialog dlg(nTemplate, nullptr);
        QWidget* pControl = dlg.GetDlgItem(nId);
        QVERIFY(pControl);
        // Controls inside a group box are its children; the place counts on the dialog.
        const QRect onDialog(pControl->mapTo(&dlg, QPoint(0, 0)), pControl->size());
        // The expected pixels come from the font this dialog really got, so the test does not
        // depend on which fonts or what resolution the machine has.
        QCOMPARE(onDialog,
                 ExpectedPixels(dlg.font(), units.x(), units.y(), units.width(), units.height()));
    }

    void DialogHasTheTemplateSizeAndCannotBeResized()
    {
        CDialog dlg(IDD_USAGE, nullptr);
        // Only the size is used, so the origin is 0, 0. For a font 7 wide and 16 high, 187 by 210
        // units give 327 by 420 pixels. Equal minimum and maximum sizes are what keep the user
        // from resizing the dialog.
        const QSize size = ExpectedPixels(dlg.font(), 0, 0, 187, 210).size();
        QCOMPARE(dlg.size(), size);
        QCOMPARE(dlg.minimumSize(), size);
        QCOMPARE(dlg.maximumSize(), size);
    }

    void TemplateFontsMapToTheSystemFaces()
    {
        CDialog about(IDD_ABOUTBOX, nullptr);
        CDialog usage(IDD_USAGE, nullptr);
        QCOMPARE(about.font().pointSize(), 12);
        QCOMPARE(usage.font().pointSize(), 8);

        QFont serif(QStringLiteral("Serif"));
        serif.setStyleHint(QFont::Serif);
        QFont sans(QStringLiteral("Sans Serif"));
        sans.setStyleHint(QFont::SansSerif);
        // QFont::family() returns the name that was asked for, QFontInfo the family the system
        // chose for it. Comparing the chosen ones lets the test pass whatever the real serif and
        // sans serif faces are called.
        QCOMPARE(QFontInfo(about.font()).family(), QFontInfo(serif).family());
        QCOMPARE(QFontInfo(usage.font()).family(), QFontInfo(sans).family());
        // The controls show the dialog's font, not the application's.
        QCOMPARE(QFontInfo(about.GetDlgItem(IDC_VERSION)->font()).family(),
                 QFontInfo(serif).family());
    }

    void TabVisitsTheTabStopsInTableOrder_data()
    {
        QTest::addColumn<unsigned>("nTemplate");
        QTest::addColumn<std::vector<int>>("order");
        // The whole chain is compared, so a missing, extra or moved tab stop fails the row. A tab
        // stop added to the template has to be added here at the same place.
        QTest::newRow("create class") << IDD_NEWCLASS
                                      << std::vector<int>{IDOK,
                                                          IDCANCEL,
                                                          IDC_CLASS_NAME,
                                                          IDC_BASE_CLASS_NAME,
                                                          IDC_FILE_NAME,
                                                          IDC_BROWSE,
                                                          IDC_VIRTUAL_DESTRUCTOR,
                                                          IDC_PUBLIC_FUNCTIONS,
                                                          IDC_VIRTUAL_PUBLIC_FUNCTIONS,
                                                          IDC_IMPLEMENTATION_FUNCTIONS,
                                                          IDC_VIRTUAL_IMPLEMENTATION_FUNCTIONS,
                                                          IDC_PUBLIC_DATA,
                                                          IDC_PROTECTED_DATA,
                                                          IDC_PRIVATE_DATA,
                                                          IDC_COPY_CONSTRUCTOR,
                                                          IDC_OPERATOR_ASSIGN,
                                                          IDC_DEFAULT_CONSTRUCTOR,
                                                          IDC_MORE,
                                                          IDC_ALL_ON,
                                                          IDC_ALL_OFF,
                                                          ID_HELP_USAGE};
        // The four kinds are listed singly although they form one radio group. The label of the
        // schema box is absent because it takes no focus.
        QTest::newRow("more") << IDD_MORE
                              << std::vector<int>{IDOK,
                                                  IDCANCEL,
                                                  IDC_PARENT_TYPEDEF,
                                                  IDC_LOCAL_CONST_REF,
                                                  IDC_LOCAL_CONST_PTR,
                                                  IDC_LOCAL_REF,
                                                  IDC_LOCAL_PTR,
                                                  IDC_GLOBAL_CONST_REF,
                                                  IDC_GLOBAL_CONST_PTR,
                                                  IDC_GLOBAL_REF,
                                                  IDC_GLOBAL_PTR,
                                                  IDC_ALL_ON,
                                                  IDC_ALL_OFF,
                                                  IDC_KIND_NONE,
                                                  IDC_KIND_DYNAMIC,
                                                  IDC_KIND_DYNCREATE,
                                                  IDC_KIND_SERIAL,
                                                  IDC_SCHEMA,
                                                  IDC_MESSAGE_MAP,
                                                  ID_HELP_USAGE};
        // The two buttons sit above the edit boxes but come last.
        QTest::newRow("form") << IDD_TOLVANE_FORM
                              << std::vector<int>{IDC_H_HEADER, IDC_CPP_HEADER, IDC_NEW_CLASS,
                                                  IDC_DEFAULTS};
        QTest::newRow("usage") << IDD_USAGE << std::vector<int>{IDOK};
    }
    void TabVisitsTheTabStopsInTableOrder()
    {
        QFETCH(unsigned, nTemplate);
        QFETCH(std::vector<int>, order);
        CDialog dlg(nTemplate, nullptr);
        std::vector<QWidget*> expected;
        // Widgets are compared by address. An id that gave no control would put a null into the
        // list, which TabChain does not return, and the comparison would fail.
        for (int nId : order)
            expected.push_back(dlg.GetDlgItem(nId));
        QCOMPARE(TabChain(dlg), expected);
    }

    void LabelMnemonicFocusesTheControlAfterIt_data()
    {
        QTest::addColumn<unsigned>("nTemplate");
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nFocusId");
        // The key is cast to int to match its column, and the test casts it back to Qt::Key.
        QTest::newRow("base class") << IDD_NEWCLASS << int(Qt::Key_S) << IDC_BASE_CLASS_NAME;
        QTest::newRow("file name") << IDD_NEWCLASS << int(Qt::Key_L) << IDC_FILE_NAME;
        QTest::newRow("schema") << IDD_MORE << int(Qt::Key_E) << IDC_SCHEMA;
        QTest::newRow("cpp header") << IDD_TOLVANE_FORM << int(Qt::Key_C) << IDC_CPP_HEADER;
    }
    void LabelMnemonicFocusesTheControlAfterIt()
    {
        QFETCH(unsigned, nTemplate);
        QFETCH(int, nKey);
        QFETCH(int, nFocusId);
        CDialog dlg(nTemplate, nullptr);
        dlg.Create();
        dlg.activateWindow();
        // Access keys are shortcuts, which Qt matches only in the active window, and focusWidget()
        // is null while no window of the program is active. Without the wait the key could come
        // too early and do nothing.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, static_cast<Qt::Key>(nKey), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(nFocusId));
    }

    void CaptionsKeepTheirMnemonics()
    {
        CDialog dlg(IDD_MORE, nullptr);
        // "&&" is a plain ampersand and no access key.
        QCOMPARE(QKeySequence::mnemonic(dlg.GetDlgItem<QCheckBox>(IDC_LOCAL_CONST_REF)->text()),
                 QKeySequence());
        // The button answers to Alt+C; mnemonic() returns an empty sequence for a caption without
        // an access key, which is what the check box above must give.
        QCOMPARE(QKeySequence::mnemonic(dlg.GetDlgItem<QRadioButton>(IDC_KIND_DYNCREATE)->text()),
                 QKeySequence(Qt::ALT | Qt::Key_C));
        // A label cannot take the focus itself. Its access key goes to its buddy, so without this
        // link Alt+E would not reach the schema box.
        QCOMPARE(dlg.GetDlgItem<QLabel>(IDC_SCHEMA_LABEL)->buddy(), dlg.GetDlgItem(IDC_SCHEMA));
    }

    void EnterPressesTheDefaultButtonAndEscapeCancels_data()
    {
        QTest::addColumn<unsigned>("nTemplate");
        QTest::addColumn<int>("nFocusId");
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nResult");
        QTest::newRow("usage enter") << IDD_USAGE << IDOK << int(Qt::Key_Return) << IDOK;
        QTest::newRow("usage escape") << IDD_USAGE << IDOK << int(Qt::Key_Escape) << IDCANCEL;
        // Key_Enter is the key of the number pad and Key_Return the main one; the rows use both,
        // since both must press the default button.
        QTest::newRow("create enter in a box")
            << IDD_NEWCLASS << IDC_CLASS_NAME << int(Qt::Key_Enter) << IDOK;
        QTest::newRow("create escape in a box")
            << IDD_NEWCLASS << IDC_FILE_NAME << int(Qt::Key_Escape) << IDCANCEL;
        QTest::newRow("more enter on a check box")
            << IDD_MORE << IDC_MESSAGE_MAP << int(Qt::Key_Return) << IDOK;
    }
    void EnterPressesTheDefaultButtonAndEscapeCancels()
    {
        QFETCH(unsigned, nTemplate);
        QFETCH(int, nFocusId);
        QFETCH(int, nKey);
        QFETCH(int, nResult);
        CDialog dlg(nTemplate, nullptr);
        dlg.Create();
        QWidget* pFocus = dlg.GetDlgItem(nFocusId);
        pFocus->setFocus();
        // The key is sent straight to the control, so no active window is needed here. Qt passes a
        // key that the control ignores on to its parents, up to the dialog: Return on the message
        // map check box ends the dialog with IDOK.
        QTest::keyClick(pFocus, static_cast<Qt::Key>(nKey));
        // The result is read after this check because result() alone would not show that the
        // dialog has closed.
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), nResult);
    }

    void DisabledDefaultButtonIgnoresEnter()
    {
        CDialog dlg(IDD_NEWCLASS, nullptr);
        dlg.Create();
        dlg.GetDlgItem(IDOK)->setEnabled(false);
        QWidget* pEdit = dlg.GetDlgItem(IDC_CLASS_NAME);
        pEdit->setFocus();
        QTest::keyClick(pEdit, Qt::Key_Return);
        // The dialog still being open shows more than that OK did nothing: no other button, Cancel
        // included, has taken over as the default.
        QVERIFY(dlg.isVisible());
    }

    void RadioButtonsOfAGroupExcludeEachOther()
    {
        CDialog dlg(IDD_MORE, nullptr);
        // The id of any member finds the group, so the first and the last kind must give the same
        // one. Within the group the buttons count from 0, which makes the last of the four kinds
        // 3.
        QButtonGroup* pGroup = dlg.Controls().RadioGroup(IDC_KIND_SERIAL);
        QVERIFY(pGroup);
        QCOMPARE(pGroup, dlg.Controls().RadioGroup(IDC_KIND_NONE));
        QCOMPARE(pGroup->id(dlg.GetDlgItem<QRadioButton>(IDC_KIND_NONE)), 0);
        QCOMPARE(pGroup->id(dlg.GetDlgItem<QRadioButton>(IDC_KIND_SERIAL)), 3);
        // This click comes first so that there is a checked button to release. Without it the last
        // check would hold even if the buttons did not exclude each other.
        dlg.GetDlgItem<QRadioButton>(IDC_KIND_DYNAMIC)->click();
        dlg.GetDlgItem<QRadioButton>(IDC_KIND_SERIAL)->click();
        QCOMPARE(pGroup->checkedId(), 3);
        QVERIFY(!dlg.GetDlgItem<QRadioButton>(IDC_KIND_DYNAMIC)->isChecked());
    }

    // Group boxes come after the check boxes they frame in the tab order; a click on
    // a framed check box must still reach the check box.
    void ClicksInsideAGroupBoxReachItsControls()
    {
        CDialog dlg(IDD_MORE, nullptr);
        dlg.Create();
        // The click below goes to the native window, so that window must exist and be on the
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* pFather = dlg.GetDlgItem<QCheckBox>(IDC_PARENT_TYPEDEF);
        // The point lies 4 pixels from the left edge of the check box and halfway down, turned
        // into the dialog's coordinates because the window receives the click.
        const QPoint pos = pFather->mapTo(&dlg, QPoint(4, pFather->height() / 2));
        // Sent to the window and not to the check box, the click makes Qt look for the widget
        // under the point. A click sent to the check box directly would reach it even with a group
        // box lying on top.
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
        // A click toggles, so this also relies on the box being unchecked when the dialog opens.
        QVERIFY(pFather->isChecked());
    }

    // Each of the four kinds is a tab stop, whichever is checked: Qt would keep only
    // the focused button of an exclusive group in the chain.
    void TabKeyVisitsEveryRadioButton_data()
    {
        QTest::addColumn<int>("nChecked");
        QTest::newRow("None checked") << IDC_KIND_NONE;
        QTest::newRow("SERIAL checked") << IDC_KIND_SERIAL;
    }
    void TabKeyVisitsEveryRadioButton()
    {
        QFETCH(int, nChecked);
        CDialog dlg(IDD_MORE, nullptr);
        dlg.Create();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.GetDlgItem<QRadioButton>(nChecked)->setChecked(true);
        // This button is the tab stop just before the first kind, so the first Tab must land on
        // IDC_KIND_NONE.
        dlg.GetDlgItem(IDC_ALL_OFF)->setFocus();
        std::vector<QWidget*> visited;
        // Four presses for the four kinds and a fifth that must leave the group for the schema
        // box. The receiver is read again each time, as the focus has moved.
        for (int i = 0; i < 5; ++i)
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        const std::vector<QWidget*> expected = {
            dlg.GetDlgItem(IDC_KIND_NONE), dlg.GetDlgItem(IDC_KIND_DYNAMIC),
            dlg.GetDlgItem(IDC_KIND_DYNCREATE), dlg.GetDlgItem(IDC_KIND_SERIAL),
            dlg.GetDlgItem(IDC_SCHEMA)};
        QCOMPARE(visited, expected);
        // Tab may move the focus but not the choice: the button checked at the start must still be
        // the checked one.
        QCOMPARE(dlg.Controls().RadioGroup(IDC_KIND_NONE)->checkedButton(),
                 dlg.GetDlgItem<QRadioButton>(nChecked));
    }

    // A screen reader names a control's group from the group box it lies in.
    void ControlsAreChildrenOfTheirInnermostGroupBox_data()
    {
        QTest::addColumn<unsigned>("nTemplate");
        QTest::addColumn<int>("nId");
        QTest::addColumn<QString>("strGroup");
        QTest::newRow("father") << IDD_MORE << IDC_PARENT_TYPEDEF << "Local \"typedefs\"";
        QTest::newRow("local const*") << IDD_MORE << IDC_LOCAL_CONST_PTR << "Local \"typedefs\"";
        QTest::newRow("global const*") << IDD_MORE << IDC_GLOBAL_CONST_PTR << "Global \"typedefs\"";
        // This button lies directly in the outer box, whereas the check boxes of the rows above
        // lie in boxes nested inside it.
        QTest::newRow("more on") << IDD_MORE << IDC_ALL_ON << "Standart Definitions";
        QTest::newRow("dynamic") << IDD_MORE << IDC_KIND_DYNAMIC << "MFC";
        QTest::newRow("schema") << IDD_MORE << IDC_SCHEMA << "MFC";
        QTest::newRow("more OK") << IDD_MORE << IDOK << "";
        QTest::newRow("virtual destructor")
            << IDD_NEWCLASS << IDC_VIRTUAL_DESTRUCTOR << "Class Propereties:";
        QTest::newRow("create off") << IDD_NEWCLASS << IDC_ALL_OFF << "Class Propereties:";
        QTest::newRow("class name") << IDD_NEWCLASS << IDC_CLASS_NAME << "";
    }
    void ControlsAreChildrenOfTheirInnermostGroupBox()
    {
        QFETCH(unsigned, nTemplate);
        QFETCH(int, nId);
        QFETCH(QString, strGroup);
        CDialog dlg(nTemplate, nullptr);
        // The direct parent is what counts. For a control in a nested box the outer box would be a
        // wrong answer, though it encloses the control too.
        QWidget* pParent = dlg.GetDlgItem(nId)->parentWidget();
        // A row without a title stands for a control in no group box, whose parent must be the
        // dialog itself; the return skips the checks that need a box.
        if (strGroup.isEmpty())
        {
            QCOMPARE(pParent, &dlg);
            return;
        }
        auto* pGroup = qobject_cast<QGroupBox*>(pParent);
        QVERIFY(pGroup);
        QCOMPARE(pGroup->title(), strGroup);
    }

    void NestedGroupBoxesKeepTheirPlaces()
    {
        CDialog dlg(IDD_MORE, nullptr);
        // The parents are climbed from the check box: the local box, the outer box, then the
        // dialog. A cast gives null when a parent is not a group box, and the QVERIFY after it
        // stops the test before the pointer is used.
        auto* pLocal = qobject_cast<QGroupBox*>(dlg.GetDlgItem(IDC_PARENT_TYPEDEF)->parentWidget());
        QVERIFY(pLocal);
        auto* pOuter = qobject_cast<QGroupBox*>(pLocal->parentWidget());
        QVERIFY(pOuter);
        QCOMPARE(pOuter->title(), "Standart Definitions");
        QCOMPARE(pOuter->parentWidget(), &dlg);
        // The box must lie where its units put it on the dialog, however deep it is nested.
        // Offsets rounded level by level would drift: at an average width of 7, 3 units are 5
        // pixels, but 1 and 2 units rounded apart make 2 + 4 = 6.
        QCOMPARE(QRect(pLocal->mapTo(&dlg, QPoint(0, 0)), pLocal->size()),
                 ExpectedPixels(dlg.font(), 8, 16, 108, 56));
    }

    // Alt with a letter that no enabled control owns leaves every edit box as it was;
    // an owned one still does its work.
    void AltKeysThatNoEnabledControlOwnsTypeNothing_data()
    {
        QTest::addColumn<unsigned>("nTemplate");
        QTest::addColumn<int>("nBox");
        QTest::addColumn<int>("nKey");
        // The control to grey before the key is pressed; 0 stands for none.
        QTest::addColumn<int>("nDisabled");
        QTest::newRow("letter nobody has")
            << IDD_NEWCLASS << IDC_BASE_CLASS_NAME << int(Qt::Key_Z) << 0;
        QTest::newRow("another letter nobody has")
            << IDD_NEWCLASS << IDC_CLASS_NAME << int(Qt::Key_Q) << 0;
        // The same box and key as in AltKeyOfAnEnabledControlStillWorks, where the key does toggle
        // the check box. Here the control is disabled, and that alone must make the difference.
        QTest::newRow("greyed default constructor")
            << IDD_NEWCLASS << IDC_BASE_CLASS_NAME << int(Qt::Key_D) << IDC_DEFAULT_CONSTRUCTOR;
        QTest::newRow("greyed kind in More")
            << IDD_MORE << IDC_SCHEMA << int(Qt::Key_D) << IDC_KIND_DYNAMIC;
        // This box is a QPlainTextEdit and those of the other rows are QLineEdits, which is why
        // the test tries both casts when it reads the text.
        QTest::newRow("form's multi-line box")
            << IDD_TOLVANE_FORM << IDC_H_HEADER << int(Qt::Key_Q) << 0;
        QTest::newRow("digit") << IDD_NEWCLASS << IDC_FILE_NAME << int(Qt::Key_7) << 0;
    }
    void AltKeysThatNoEnabledControlOwnsTypeNothing()
    {
        QFETCH(unsigned, nTemplate);
        QFETCH(int, nBox);
        QFETCH(int, nKey);
        QFETCH(int, nDisabled);
        CDialog dlg(nTemplate, nullptr);
        dlg.Create();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        if (nDisabled)
            dlg.GetDlgItem(nDisabled)->setEnabled(false);
        QWidget* pBox = dlg.GetDlgItem(nBox);
        pBox->setFocus();
        // The text typed first gives a known content, provided the box was empty: a letter let
        // through by the Alt key would show at its end, as in "CObjectz".
        QTest::keyClicks(pBox, QStringLiteral("CObject"));
        QTest::keyClick(pBox, static_cast<Qt::Key>(nKey), Qt::AltModifier);
        const QString strText = qobject_cast<QLineEdit*>(pBox)
                                    ? qobject_cast<QLineEdit*>(pBox)->text()
                                    : qobject_cast<QPlainTextEdit*>(pBox)->toPlainText();
        QCOMPARE(strText, QStringLiteral("CObject"));
        // The focus must stay as well, so the access key of a greyed control may not carry it
        // away.
        QCOMPARE(QApplication::focusWidget(), pBox);
        // Without Alt the letter types.
        QTest::keyClick(pBox, Qt::Key_X);
        // The Alt key must not leave anything behind that swallows the next key. Without Shift the
        // letter arrives in lower case.
        QVERIFY(qobject_cast<QLineEdit*>(pBox)
                    ? qobject_cast<QLineEdit*>(pBox)->text().endsWith(u'x')
                    : qobject_cast<QPlainTextEdit*>(pBox)->toPlainText().endsWith(u'x'));
    }

    void AltKeyOfAnEnabledControlStillWorks()
    {
        CDialog dlg(IDD_NEWCLASS, nullptr);
        dlg.Create();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* pBox = dlg.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME);
        pBox->setFocus();
        QTest::keyClicks(pBox, QStringLiteral("CObject"));
        auto* pDefault = dlg.GetDlgItem<QCheckBox>(IDC_DEFAULT_CONSTRUCTOR);
        // The access key toggles the box, so the check is made against the state before it and
        // holds whether the box starts checked or not.
        const bool bWasChecked = pDefault->isChecked();
        QTest::keyClick(pBox, Qt::Key_D, Qt::AltModifier);
        // The access key clicks the box as a mouse would, pressed for a moment.
        QTRY_COMPARE(pDefault->isChecked(), !bWasChecked);
        // The key has to do one thing only: click the check box, and not type a "d" into the edit
        // box that has the focus.
        QCOMPARE(pBox->text(), QStringLiteral("CObject"));
    }
};

// The macro supplies main() with a QApplication, which the widgets and initTestCase need. The moc
// file included after it holds the meta-object code of the class, needed here because Q_OBJECT
// stands in a source file and not in a header.
QTEST_MAIN(CDialogBuilderTest)
#include "DialogBuilderTest.moc"
