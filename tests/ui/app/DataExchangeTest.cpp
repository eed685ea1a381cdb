// Data exchange in both directions: text boxes and code page 1252 bytes (CR LF line
// breaks), paths, check boxes, a radio group bound to an enum, and the refusal of a
// character that code page 1252 cannot hold.
#include "framework/core/DataExchange.h"
#include "UiTestSupport.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogFace.h"
#include "generator/model/ClassSpec.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

namespace
{

// Template 106 bound to a CMoreOptions, as the More dialog binds it.
class CMoreBinding : public CDialog
{
public:
    CMoreBinding() : CDialog(IDD_MORE, nullptr) {}
    CMoreOptions m_options;

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        dx.Check(IDC_PARENT_TYPEDEF, m_options.m_bParentTypedef);
        dx.Check(IDC_LOCAL_CONST_REF, m_options.m_bLocalConstRef);
        dx.Check(IDC_GLOBAL_PTR, m_options.m_bGlobalPtr);
        dx.Radio(IDC_KIND_NONE, m_options.m_nMfcKind);
        dx.Text(IDC_SCHEMA, m_options.m_strSchema);
        dx.Check(IDC_MESSAGE_MAP, m_options.m_bMessageMap);
    }
};

// Template 102 bound to a CClassSpec: two byte strings, a path and a flag.
class CClassBinding : public CDialog
{
public:
    CClassBinding() : CDialog(IDD_NEWCLASS, nullptr) {}
    CClassSpec m_classSpec;

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        dx.Text(IDC_CLASS_NAME, m_classSpec.m_strClassName);
        dx.Text(IDC_BASE_CLASS_NAME, m_classSpec.m_strBaseClassName);
        dx.Path(IDC_FILE_NAME, m_classSpec.m_strFileName);
        dx.Check(IDC_COPY_CONSTRUCTOR, m_classSpec.m_bCopyConstructor);
    }
};

// Template 101's multi-line boxes bound to two byte strings.
class CFormBinding : public CDialog
{
public:
    CFormBinding() : CDialog(IDD_TOLVANE_FORM, nullptr) {}
    std::string m_strH;
    std::string m_strCpp;

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        dx.Text(IDC_H_HEADER, m_strH);
        dx.Text(IDC_CPP_HEADER, m_strCpp);
    }
};

QString LineText(const CDialog& dlg, int nId)
{
    return dlg.GetDlgItem<QLineEdit>(nId)->text();
}

} // namespace

Q_DECLARE_METATYPE(MfcKind)

class CDataExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplyDialogFace(*qApp);
        SetAppTitle(QStringLiteral("Exchange Test"));
    }

    void RadioGroupShowsAndReadsTheKind_data()
    {
        QTest::addColumn<MfcKind>("nKind");
        QTest::addColumn<int>("nCheckedId");
        QTest::newRow("none") << MfcKind::None << IDC_KIND_NONE;
        QTest::newRow("dynamic") << MfcKind::Dynamic << IDC_KIND_DYNAMIC;
        QTest::newRow("dyncreate") << MfcKind::DynCreate << IDC_KIND_DYNCREATE;
        QTest::newRow("serial") << MfcKind::Serial << IDC_KIND_SERIAL;
    }
    void RadioGroupShowsAndReadsTheKind()
    {
        QFETCH(MfcKind, nKind);
        QFETCH(int, nCheckedId);
        CMoreBinding dlg;
        // Start from another kind so that the exchange has to move the check.
        dlg.m_options.m_nMfcKind = nKind == MfcKind::Serial ? MfcKind::None : MfcKind::Serial;
        QVERIFY(dlg.UpdateData(false));
        dlg.m_options.m_nMfcKind = nKind;
        QVERIFY(dlg.UpdateData(false));
        for (int nId : {IDC_KIND_NONE, IDC_KIND_DYNAMIC, IDC_KIND_DYNCREATE, IDC_KIND_SERIAL})
            QCOMPARE(dlg.GetDlgItem<QRadioButton>(nId)->isChecked(), nId == nCheckedId);

        dlg.m_options.m_nMfcKind = MfcKind::None;
        dlg.GetDlgItem<QRadioButton>(nCheckedId)->click();
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_options.m_nMfcKind, nKind);
    }

    void RadioGroupWithNothingCheckedReadsMinusOne()
    {
        CMoreBinding dlg;
        dlg.m_options.m_nMfcKind = static_cast<MfcKind>(-1);
        QVERIFY(dlg.UpdateData(false));
        for (int nId : {IDC_KIND_NONE, IDC_KIND_DYNAMIC, IDC_KIND_DYNCREATE, IDC_KIND_SERIAL})
            QVERIFY(!dlg.GetDlgItem<QRadioButton>(nId)->isChecked());
        dlg.m_options.m_nMfcKind = MfcKind::Serial;
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(static_cast<int>(dlg.m_options.m_nMfcKind), -1);
    }

    void FieldsRoundTripThroughTheControls()
    {
        CMoreBinding dlg;
        CMoreOptions options;
        options.m_bParentTypedef = true;
        options.m_bGlobalPtr = true;
        options.m_bMessageMap = false;
        options.m_nMfcKind = MfcKind::Serial;
        options.m_strSchema = "Caf\xE9 \x80 1"; // code page 1252: é and the euro sign
        dlg.m_options = options;
        QVERIFY(dlg.UpdateData(false));
        QCOMPARE(LineText(dlg, IDC_SCHEMA), QStringLiteral(u"Café € 1"));
        QVERIFY(dlg.GetDlgItem<QCheckBox>(IDC_PARENT_TYPEDEF)->isChecked());
        QVERIFY(!dlg.GetDlgItem<QCheckBox>(IDC_MESSAGE_MAP)->isChecked());

        dlg.m_options = CMoreOptions{};
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_options, options);
    }

    void TypedTextBecomesCodePage1252Bytes()
    {
        CClassBinding dlg;
        dlg.GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText(QStringLiteral(u"CÜber"));
        dlg.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME)->setText(QStringLiteral("CObject"));
        dlg.GetDlgItem<QLineEdit>(IDC_FILE_NAME)->setText(QStringLiteral(u"/tmp/Ĉ/über"));
        dlg.GetDlgItem<QCheckBox>(IDC_COPY_CONSTRUCTOR)->setChecked(false);
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_classSpec.m_strClassName, std::string("C\xDC"
                                                             "ber"));
        QCOMPARE(dlg.m_classSpec.m_strBaseClassName, std::string("CObject"));
        // A path stays in the file system's encoding, whatever code page 1252 holds.
        QCOMPARE(dlg.m_classSpec.m_strFileName, std::string("/tmp/\xC4\x88/\xC3\xBC"
                                                            "ber"));
        QVERIFY(!dlg.m_classSpec.m_bCopyConstructor);
    }

    void MultiLineBoxesShowLineFeedsAndStoreCrLf()
    {
        CFormBinding dlg;
        dlg.m_strH = "// <ClassName>\r\n//\tline two\r\n";
        dlg.m_strCpp = "";
        QVERIFY(dlg.UpdateData(false));
        QCOMPARE(dlg.GetDlgItem<QPlainTextEdit>(IDC_H_HEADER)->toPlainText(),
                 QStringLiteral("// <ClassName>\n//\tline two\n"));
        dlg.GetDlgItem<QPlainTextEdit>(IDC_CPP_HEADER)->setPlainText(QStringLiteral("a\nb"));
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_strH, std::string("// <ClassName>\r\n//\tline two\r\n"));
        QCOMPARE(dlg.m_strCpp, std::string("a\r\nb"));
    }

    // Every byte keeps its value through a multi-line box, whether the box was
    // edited or not: a no-break space stays 0xA0, a lone CR and a lone LF stay one
    // byte each (shown as control pictures), CR LF stays a line break. Only the
    // line breaks typed into the box become CR LF.
    void EveryByteSurvivesTheMultiLineBoxes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (int n = 0x01; n <= 0xFF; ++n)
        {
            const QByteArray bytes = QByteArray("A") + char(n) + "B\r\nC";
            QTest::addRow("byte 0x%02X", n) << bytes;
        }
        const char* const pieces[] = {"\r", "\n", "\r\n"};
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& order : orders)
        {
            QByteArray bytes = "x";
            QByteArray name;
            for (int i : order)
            {
                bytes += pieces[i];
                name += i == 0 ? "CR " : i == 1 ? "LF " : "CRLF ";
            }
            QTest::newRow(name.constData()) << bytes + "y";
            QTest::newRow((name + "at the ends").constData()) << bytes.mid(1);
        }
        QTest::newRow("no-break space, CR LF, lone LF, lone CR") << QByteArray("A\xA0"
                                                                               "B\r\nC\nD\rE");
    }
    void EveryByteSurvivesTheMultiLineBoxes()
    {
        QFETCH(QByteArray, bytes);
        const std::string strBytes = bytes.toStdString();
        CFormBinding dlg;
        dlg.m_strH = strBytes;
        dlg.m_strCpp = strBytes;
        QVERIFY(dlg.UpdateData(false));
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_strH, strBytes);
        QCOMPARE(dlg.m_strCpp, strBytes);

        // Typed at the end of the H box: a character, Enter, a character,
        // Shift+Enter, a character.
        auto* pEdit = dlg.GetDlgItem<QPlainTextEdit>(IDC_H_HEADER);
        pEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(pEdit, QStringLiteral("Z"));
        QTest::keyClick(pEdit, Qt::Key_Return);
        QTest::keyClicks(pEdit, QStringLiteral("W"));
        QTest::keyClick(pEdit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(pEdit, QStringLiteral("V"));
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_strH, strBytes + "Z\r\nW\r\nV");
        QCOMPARE(dlg.m_strCpp, strBytes);
    }

    // A character code page 1252 cannot hold is refused with a message; no field
    // changes, not even those of controls read before or after it.
    void UnholdableCharacterIsRefusedAndNothingIsStored()
    {
        CClassBinding dlg;
        dlg.m_classSpec.m_strClassName = "COld";
        dlg.m_classSpec.m_strBaseClassName = "CBase";
        QVERIFY(dlg.UpdateData(false));
        dlg.Create();
        dlg.GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText(QStringLiteral("CNew"));
        dlg.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME)->setText(QStringLiteral(u"CĈx"));
        dlg.GetDlgItem<QCheckBox>(IDC_COPY_CONSTRUCTOR)->setChecked(false);

        QString strCaption;
        QString strText;
        QMessageBox::Icon nIcon = QMessageBox::NoIcon;
        AnswerNextMessageBox(
            [&](QMessageBox& box)
            {
                strCaption = box.windowTitle();
                strText = box.text();
                nIcon = box.icon();
                box.button(QMessageBox::Ok)->click();
            });
        QVERIFY(!dlg.UpdateData(true));

        QCOMPARE(strCaption, QStringLiteral("Exchange Test"));
        QCOMPARE(nIcon, QMessageBox::Warning);
        QVERIFY2(strText.contains(QStringLiteral("U+0108")), qPrintable(strText));
        const CClassSpec defaults;
        QCOMPARE(dlg.m_classSpec.m_strClassName, std::string("COld"));
        QCOMPARE(dlg.m_classSpec.m_strBaseClassName, std::string("CBase"));
        QCOMPARE(dlg.m_classSpec.m_bCopyConstructor, defaults.m_bCopyConstructor);
        // The box keeps what was typed, with the refused character selected.
        auto* pBase = dlg.GetDlgItem<QLineEdit>(IDC_BASE_CLASS_NAME);
        QCOMPARE(pBase->text(), QStringLiteral(u"CĈx"));
        QCOMPARE(pBase->selectedText(), QStringLiteral(u"Ĉ"));
        QCOMPARE(dlg.focusWidget(), pBase);
    }

    void RefusedTextKeepsADialogOpenOnOk()
    {
        CClassBinding dlg;
        dlg.Create();
        dlg.GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText(QStringLiteral(u"C\u4E2D"));
        AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
        dlg.accept();
        QVERIFY(dlg.isVisible());
        dlg.GetDlgItem<QLineEdit>(IDC_CLASS_NAME)->setText(QStringLiteral("CFine"));
        dlg.accept();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), IDOK);
        QCOMPARE(dlg.m_classSpec.m_strClassName, std::string("CFine"));
    }
};

QTEST_MAIN(CDataExchangeTest)
#include "DataExchangeTest.moc"
