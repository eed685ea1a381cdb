// The More dialog on its own: what it shows with and without a base class, the
// schema that SERIAL needs before OK, "On" and "Off" over nine or eight typedef
// boxes, and the record that OK stores and Cancel keeps from one run to the next.
#include "app/MoreDlg.h"
#include "UiTestSupport.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/DialogFace.h"
#include "resources/ResourceIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace
{

// ReadShown goes through these four to find out whether the whole set of radio buttons is enabled.
constexpr int s_kindIds[] = {IDC_KIND_NONE, IDC_KIND_DYNAMIC, IDC_KIND_DYNCREATE, IDC_KIND_SERIAL};

// What one run of the dialog shows, read while it is up.
struct CShown
{
    // This is also what a button group reports when nothing is checked, so an unfilled record
    // cannot pass for kind 0, None.
    int nKind = -1;
    bool bFatherChecked = false;
    bool bFatherEnabled = false;
    bool bKindsEnabled = false;
    bool bGroupEnabled = false;
    bool bSchemaShown = false;
    bool bLabelShown = false;
    bool bMapShown = false;
    bool bOkEnabled = false;
    QString strSchema;
};

// Call it only while the dialog is up: isVisible is false for every control of a hidden window,
// whatever the dialog's own rules say.
CShown ReadShown(CMoreDlg& dlg)
{
    CShown shown;
    // The group is looked up by its first button, and the tests expect the checked id to be 0 to
    // 3, in step with the MfcKind values, not a resource id.
    shown.nKind = dlg.Controls().RadioGroup(IDC_KIND_NONE)->checkedId();
    auto* pFather = dlg.GetDlgItem<QCheckBox>(IDC_PARENT_TYPEDEF);
    shown.bFatherChecked = pFather->isChecked();
    shown.bFatherEnabled = pFather->isEnabled();
    // Starts true and is cleared by the first disabled button, so true means all four are enabled,
    // while false means at least one is not.
    shown.bKindsEnabled = true;
    for (int nId : s_kindIds)
        shown.bKindsEnabled &= dlg.GetDlgItem(nId)->isEnabled();
    shown.bGroupEnabled = dlg.GetDlgItem(IDC_MFC_GROUP)->isEnabled();
    shown.bSchemaShown = dlg.GetDlgItem(IDC_SCHEMA)->isVisible();
    shown.bLabelShown = dlg.GetDlgItem(IDC_SCHEMA_LABEL)->isVisible();
    shown.bMapShown = dlg.GetDlgItem(IDC_MESSAGE_MAP)->isVisible();
    shown.bOkEnabled = dlg.GetDlgItem(IDOK)->isEnabled();
    shown.strSchema = dlg.GetDlgItem<QLineEdit>(IDC_SCHEMA)->text();
    return shown;
}

// Fields not set here keep their defaults. EachRunStartsFromTheLastOk compares a whole record with
// this one, so boxes that test leaves alone must come back with their default values.
CMoreOptions SerialOptions(const char* pszSchema)
{
    CMoreOptions options;
    options.m_bHasBase = true;
    options.m_bParentTypedef = true;
    options.m_nMfcKind = MfcKind::Serial;
    options.m_strSchema = pszSchema;
    return options;
}

} // namespace

// Each test builds its own CMoreDlg and drives it through a callback that runs while the dialog is
// up. Callbacks mostly record what they see, and the checks follow after the run, where a failing
// macro can leave the test function directly.
class CMoreDlgTest : public QObject
{
    Q_OBJECT

private:
    CTolvaneMainFrame* m_pFrame = nullptr;

private slots:
    void init()
    {
        // A fresh frame is shown and made active before each test function and each data row, and
        // cleanup deletes it again.
        m_pFrame = new CTolvaneMainFrame;
        m_pFrame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame));
    }
    void cleanup()
    {
        delete m_pFrame;
        m_pFrame = nullptr;
    }

    void OpensByTheBaseClassRules_data()
    {
        // The first four columns fill the record before the run; the last four say what the dialog
        // must then show.
        QTest::addColumn<bool>("bHasBase");
        QTest::addColumn<int>("nKind");
        QTest::addColumn<QString>("strSchema");
        QTest::addColumn<bool>("bFather");
        QTest::addColumn<int>("nShownKind");
        QTest::addColumn<bool>("bOkEnabled");
        QTest::addColumn<bool>("bSchemaShown");
        QTest::addColumn<bool>("bMapShown");
        QTest::newRow("no base, defaults")
            << false << 0 << "" << false << 0 << true << false << false;
        // The stored kind is 3, SERIAL, but without a base class the dialog shows 0, None. The
        // schema box is therefore hidden and OK is enabled, even in the next row where the schema
        // is empty.
        QTest::newRow("no base after SERIAL")
            << false << 3 << "1" << true << 0 << true << false << false;
        QTest::newRow("no base after SERIAL without schema")
            << false << 3 << "" << true << 0 << true << false << false;
        QTest::newRow("base after SERIAL with schema 1")
            << true << 3 << "1" << true << 3 << true << true << true;
        // The one row where OK starts disabled: SERIAL is really in force and its schema is empty.
        QTest::newRow("base, SERIAL without schema")
            << true << 3 << "" << false << 3 << false << true << true;
        // With a base class the message map box shows for kinds 1 to 3 and is hidden for None,
        // while the schema box shows for SERIAL alone.
        QTest::newRow("base, DYNCREATE") << true << 2 << "" << false << 2 << true << false << true;
        QTest::newRow("base, DYNAMIC") << true << 1 << "" << true << 1 << true << false << true;
        QTest::newRow("base, None") << true << 0 << "" << true << 0 << true << false << false;
    }
    void OpensByTheBaseClassRules()
    {
        QFETCH(bool, bHasBase);
        QFETCH(int, nKind);
        QFETCH(QString, strSchema);
        QFETCH(bool, bFather);
        QFETCH(int, nShownKind);
        QFETCH(bool, bOkEnabled);
        QFETCH(bool, bSchemaShown);
        QFETCH(bool, bMapShown);

        CMoreDlg dlg;
        dlg.m_options.m_bHasBase = bHasBase;
        dlg.m_options.m_nMfcKind = static_cast<MfcKind>(nKind);
        dlg.m_options.m_strSchema = strSchema.toStdString();
        dlg.m_options.m_bParentTypedef = bFather;
        // Taken before the run so that the stored values can be compared later, including a kind 3
        // that the dialog displayed as 0.
        const CMoreOptions before = dlg.m_options;

        CShown shown;
        QString strTitle;
        QWidget* pFocus = nullptr;
        // The callback only reads and presses no button, and the run is then expected to end as
        // cancelled.
        QCOMPARE(RunModal(dlg,
                          [&](CMoreDlg& d)
                          {
                              shown = ReadShown(d);
                              strTitle = d.windowTitle();
                              pFocus = d.focusWidget();
                          }),
                 IDCANCEL);

        QCOMPARE(strTitle, QStringLiteral("Create Class: More "));
        QCOMPARE(shown.nKind, nShownKind);
        // A stored parent typedef counts only with a base class: the rows that set it without one
        // must show the box unchecked.
        QCOMPARE(shown.bFatherChecked, bHasBase && bFather);
        QCOMPARE(shown.bFatherEnabled, bHasBase);
        QCOMPARE(shown.bKindsEnabled, bHasBase);
        QCOMPARE(shown.bGroupEnabled, bHasBase);
        QCOMPARE(shown.bOkEnabled, bOkEnabled);
        QCOMPARE(shown.bSchemaShown, bSchemaShown);
        QCOMPARE(shown.bLabelShown, bSchemaShown);
        QCOMPARE(shown.bMapShown, bMapShown);
        // The box holds the schema whether it shows or not.
        QCOMPARE(shown.strSchema, strSchema);
        // The focus goes to the first control that can take it: OK, or Cancel after it.
        QCOMPARE(pFocus, dlg.GetDlgItem(bOkEnabled ? IDOK : IDCANCEL));
        // Cancel stores nothing.
        QCOMPARE(dlg.m_options, before);
    }

    // Without a base class OK stores what the controls show, no parent typedef and
    // the kind None, whatever earlier runs stored; the hidden schema box keeps its
    // text. Cancel keeps the earlier values.
    void WithoutABaseClassOkStoresNoFatherAndNone_data()
    {
        QTest::addColumn<bool>("bOk");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void WithoutABaseClassOkStoresNoFatherAndNone()
    {
        QFETCH(bool, bOk);
        CMoreDlg dlg;
        // Starts from a record with the parent typedef set and kind SERIAL, then takes the base
        // class away, so OK has stale values to replace.
        dlg.m_options = SerialOptions("1");
        dlg.m_options.m_bHasBase = false;
        const CMoreOptions before = dlg.m_options;
        const int nResult = RunModal(dlg, [&](CMoreDlg& d)
                                     { ClickThroughWindow(d.GetDlgItem(bOk ? IDOK : IDCANCEL)); });
        QCOMPARE(nResult, bOk ? IDOK : IDCANCEL);
        if (!bOk)
        {
            // Cancel must leave even the values that do not fit a missing base class, here SERIAL
            // and the parent typedef.
            QCOMPARE(dlg.m_options, before);
            return;
        }
        QCOMPARE(dlg.m_options.m_bParentTypedef, false);
        QCOMPARE(dlg.m_options.m_nMfcKind, MfcKind::None);
        QCOMPARE(dlg.m_options.m_strSchema, std::string("1"));
    }

    // SERIAL wants a schema before OK; neither a click nor Enter ends the dialog
    // without one. Another kind hides the box but keeps its text, which OK stores.
    void SerialNeedsASchemaBeforeOk()
    {
        CMoreDlg dlg;
        dlg.m_options.m_bHasBase = true;
        bool bMapShownChecked = false;
        bool bOpenAfterClick = false;
        bool bOpenAfterEnter = false;
        // Collects the state of OK after each step, in order, for one comparison at the end.
        QList<bool> okStates;
        bool bSchemaHiddenUnderDynamic = false;

        const int nResult =
            RunModal(dlg,
                     [&](CMoreDlg& d)
                     {
                         auto* pOk = d.GetDlgItem<QPushButton>(IDOK);
                         auto* pSchema = d.GetDlgItem<QLineEdit>(IDC_SCHEMA);
                         // Choosing SERIAL with an empty schema must disable OK at once, which
                         // gives the first reading, false.
                         ClickThroughWindow(d.GetDlgItem(IDC_KIND_SERIAL));
                         okStates << pOk->isEnabled();
                         bMapShownChecked = d.GetDlgItem(IDC_MESSAGE_MAP)->isVisible() &&
                                            d.GetDlgItem<QCheckBox>(IDC_MESSAGE_MAP)->isChecked();
                         // OK is disabled now, so neither this click nor the Enter after it may
                         // end the dialog.
                         ClickThroughWindow(pOk);
                         QTest::keyClick(pSchema, Qt::Key_Return);
                         // One reading after both attempts serves both flags: a dialog closed by
                         // the click would still be closed here.
                         bOpenAfterClick = bOpenAfterEnter = d.isVisible();

                         QTest::keyClicks(pSchema, QStringLiteral("7"));
                         okStates << pOk->isEnabled();
                         QTest::keyClick(pSchema, Qt::Key_Backspace);
                         okStates << pOk->isEnabled();
                         // None needs no schema, so OK comes back although the box is empty.
                         // Returning to SERIAL must disable it again.
                         ClickThroughWindow(d.GetDlgItem(IDC_KIND_NONE));
                         okStates << pOk->isEnabled();
                         ClickThroughWindow(d.GetDlgItem(IDC_KIND_SERIAL));
                         okStates << pOk->isEnabled();
                         // Typed while SERIAL still shows the box; the switch to DYNAMIC then
                         // hides it with the 7 inside.
                         QTest::keyClicks(pSchema, QStringLiteral("7"));
                         ClickThroughWindow(d.GetDlgItem(IDC_KIND_DYNAMIC));
                         okStates << pOk->isEnabled();
                         bSchemaHiddenUnderDynamic =
                             !pSchema->isVisible() && pSchema->text() == "7";
                         // Unlike the earlier Enter, this one finds OK enabled and must end the
                         // dialog with IDOK, even though the focus is on a radio button.
                         QTest::keyClick(d.GetDlgItem(IDC_KIND_DYNAMIC), Qt::Key_Return);
                     });

        QVERIFY(bMapShownChecked);
        QVERIFY(bOpenAfterClick);
        QVERIFY(bOpenAfterEnter);
        // In order: SERIAL with no schema, 7 typed, 7 erased, None, SERIAL again with the empty
        // box, and DYNAMIC after a new 7.
        QCOMPARE(okStates, QList<bool>({false, true, false, true, false, true}));
        QVERIFY(bSchemaHiddenUnderDynamic);
        QCOMPARE(nResult, IDOK);
        QCOMPARE(dlg.m_options.m_nMfcKind, MfcKind::Dynamic);
        // The schema is stored although the kind is Dynamic, so a later switch back to SERIAL
        // finds it again.
        QCOMPARE(dlg.m_options.m_strSchema, std::string("7"));
        QCOMPARE(dlg.m_options.m_bMessageMap, true);
    }

    // A schema that is neither a number nor a name is refused at OK with a message,
    // and the dialog stays open with the schema box ready to be mended.
    void SerialSchemaMustBeANumberOrAName()
    {
        CMoreDlg dlg;
        dlg.m_options.m_bHasBase = true;
        QString strMessage;
        bool bOpenAfterRefusal = false;
        bool bSchemaFocused = false;
        const int nResult = RunModal(dlg,
                                     [&](CMoreDlg& d)
                                     {
                                         auto* pSchema = d.GetDlgItem<QLineEdit>(IDC_SCHEMA);
                                         ClickThroughWindow(d.GetDlgItem(IDC_KIND_SERIAL));
                                         // The text is not empty, so OK is enabled; the blank
                                         // inside it is only objected to when OK is clicked.
                                         QTest::keyClicks(pSchema, QStringLiteral("a b"));
                                         // The answer has to be arranged before the click, because
                                         // the message box comes up while that click is being
                                         // handled.
                                         AnswerNextMessageBox(
                                             [&](QMessageBox& box)
                                             {
                                                 strMessage = box.text();
                                                 box.button(QMessageBox::Ok)->click();
                                             });
                                         ClickThroughWindow(d.GetDlgItem(IDOK));
                                         bOpenAfterRefusal = d.isVisible();
                                         bSchemaFocused = d.focusWidget() == pSchema;
                                         // Replaces the refused text as a whole. The new one is
                                         // accepted as a name, with its underscore and digit, so
                                         // the second OK ends the dialog.
                                         pSchema->setText(QStringLiteral("VERSION_2"));
                                         ClickThroughWindow(d.GetDlgItem(IDOK));
                                     });
        QCOMPARE(strMessage,
                 QStringLiteral("The serial schema \"a b\" is neither a number nor a name.\nThink "
                                "again!"));
        QVERIFY(bOpenAfterRefusal);
        QVERIFY(bSchemaFocused);
        QCOMPARE(nResult, IDOK);
        QCOMPARE(dlg.m_options.m_strSchema, std::string("VERSION_2"));
    }

    // "On" and "Off" go over nine boxes with a base class and the eight pointer and
    // reference boxes without one; OK stores what they set.
    void OnAndOffSetTheTypedefBoxes_data()
    {
        QTest::addColumn<bool>("bHasBase");
        QTest::addColumn<bool>("bOn");
        QTest::newRow("On with a base class") << true << true;
        QTest::newRow("On without a base class") << false << true;
        QTest::newRow("Off with a base class") << true << false;
        QTest::newRow("Off without a base class") << false << false;
    }
    void OnAndOffSetTheTypedefBoxes()
    {
        QFETCH(bool, bHasBase);
        QFETCH(bool, bOn);
        CMoreDlg dlg;
        dlg.m_options.m_bHasBase = bHasBase;
        // Each flag starts as the opposite of what the button sets, so a box the button misses
        // shows up in the result. For "On" all of them start false.
        for (const auto& flag : kTypedefFlags)
            dlg.m_options.*(flag.m_pFlag) = !bOn;
        QCOMPARE(RunModal(dlg,
                          [&](CMoreDlg& d)
                          {
                              ClickThroughWindow(d.GetDlgItem(bOn ? IDC_ALL_ON : IDC_ALL_OFF));
                              ClickThroughWindow(d.GetDlgItem(IDOK));
                          }),
                 IDOK);
        // After "On" each flag is true, except the parent typedef without a base class. After
        // "Off" all are false; without a base class the parent typedef started true and is cleared
        // because OK stores none then.
        for (const auto& flag : kTypedefFlags)
            QCOMPARE(dlg.m_options.*(flag.m_pFlag),
                     bOn && (bHasBase || flag.m_pFlag != &CMoreOptions::m_bParentTypedef));
    }

    // One dialog object runs many times: each run shows the last confirmed values
    // and rebuilds what it greys and hides, whatever the run before did.
    void EachRunStartsFromTheLastOk()
    {
        // The same object serves all four runs below, so anything left over from one run would
        // show in the next.
        CMoreDlg dlg;
        dlg.m_options.m_bHasBase = true;
        QCOMPARE(RunModal(dlg,
                          [](CMoreDlg& d)
                          {
                              ClickThroughWindow(d.GetDlgItem(IDC_KIND_SERIAL));
                              // SERIAL has to be chosen first, since the schema box is hidden
                              // under the other kinds.
                              QTest::keyClicks(d.GetDlgItem(IDC_SCHEMA), QStringLiteral("9"));
                              // One click turns the box from its default, unchecked, to checked,
                              // which is what SerialOptions expects.
                              ClickThroughWindow(d.GetDlgItem(IDC_PARENT_TYPEDEF));
                              ClickThroughWindow(d.GetDlgItem(IDOK));
                          }),
                 IDOK);
        const CMoreOptions confirmed = dlg.m_options;
        // Compares the whole record, so it also shows that the controls not touched in this run
        // stored their defaults.
        QCOMPARE(confirmed, SerialOptions("9"));

        // Changed and cancelled: nothing stored.
        QCOMPARE(RunModal(dlg,
                          [](CMoreDlg& d)
                          {
                              // Changes the kind and the typedef boxes, so that a Cancel which
                              // stored anything would alter the record.
                              ClickThroughWindow(d.GetDlgItem(IDC_KIND_NONE));
                              ClickThroughWindow(d.GetDlgItem(IDC_ALL_OFF));
                              ClickThroughWindow(d.GetDlgItem(IDCANCEL));
                          }),
                 IDCANCEL);
        QCOMPARE(dlg.m_options, confirmed);

        // Without a base class the run greys the parent typedef and the kinds.
        dlg.m_options.m_bHasBase = false;
        CShown greyed;
        // This run is not confirmed with OK, so showing None and an unchecked parent typedef must
        // not overwrite the stored SERIAL and its flag.
        RunModal(dlg, [&](CMoreDlg& d) { greyed = ReadShown(d); });
        QVERIFY(!greyed.bFatherEnabled && !greyed.bKindsEnabled && !greyed.bGroupEnabled);

        // With one again, everything is offered and the confirmed values show.
        dlg.m_options.m_bHasBase = true;
        CShown shown;
        RunModal(dlg, [&](CMoreDlg& d) { shown = ReadShown(d); });
        QVERIFY(shown.bFatherEnabled && shown.bKindsEnabled && shown.bGroupEnabled);
        QVERIFY(shown.bFatherChecked);
        // Kind 3 is SERIAL, from the first run's OK; neither the cancelled run nor the greyed one
        // has replaced it.
        QCOMPARE(shown.nKind, 3);
        QVERIFY(shown.bSchemaShown && shown.bLabelShown && shown.bMapShown && shown.bOkEnabled);
        QCOMPARE(shown.strSchema, QStringLiteral("9"));
    }
};

int main(int argc, char** argv)
{
    CTolvaneApp app(argc, argv);
    // Applied to the application before the tests run, so it is in place when they build their
    // dialogs.
    ApplyDialogFace(app);
    CMoreDlgTest test;
    // The result of qExec becomes the exit code, which is zero only when no test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "MoreDlgTest.moc"
