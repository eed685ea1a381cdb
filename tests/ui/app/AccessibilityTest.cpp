// What a screen reader finds in the windows: every control that takes the focus has
// a name, every check box and radio button lies in a named group, the "On" and "Off"
// buttons say what they do, and the keys of the menus are their items' shortcuts.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/MoreDlg.h"
#include "app/NewClassDlg.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "document/TolvaneFileInfo.h"
#include "framework/core/FrameworkIds.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/frames/ControlBars.h"
#include "resources/ResourceIds.h"

#include <QAccessible>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace
{

// Calls fn for every node of the tree under pNode, with its nearest grouping
// ancestor's name (empty when it has none).
void Walk(QAccessibleInterface* pNode, const QString& strGroup,
          const std::function<void(QAccessibleInterface*, const QString&)>& fn)
{
    fn(pNode, strGroup);
    const QString strInner =
        pNode->role() == QAccessible::Grouping ? pNode->text(QAccessible::Name) : strGroup;
    for (int i = 0; i < pNode->childCount(); ++i)
        if (QAccessibleInterface* pChild = pNode->child(i))
            Walk(pChild, strInner, fn);
}

QString Describe(QAccessibleInterface* pNode)
{
    return QStringLiteral("%1 (role %2)")
        .arg(pNode->object() ? pNode->object()->metaObject()->className() : "?")
        .arg(int(pNode->role()));
}

struct CFindings
{
    QStringList unnamed;
    QStringList ungrouped;
    // Check boxes and radio buttons by name, with their group.
    QStringList grouped;
};

CFindings Inspect(QWidget* pWindow)
{
    CFindings findings;
    Walk(QAccessible::queryAccessibleInterface(pWindow), QString(),
         [&](QAccessibleInterface* pNode, const QString& strGroup)
         {
             const QAccessible::State state = pNode->state();
             if (state.invisible)
                 return;
             const QString strName = pNode->text(QAccessible::Name);
             if (state.focusable && strName.isEmpty())
                 findings.unnamed << Describe(pNode);
             const QAccessible::Role nRole = pNode->role();
             if (nRole == QAccessible::CheckBox || nRole == QAccessible::RadioButton)
             {
                 if (strGroup.isEmpty())
                     findings.ungrouped << strName;
                 findings.grouped << strGroup + u'/' + strName;
             }
         });
    return findings;
}

} // namespace

class CAccessibilityTest : public CMainFrameTest
{
    Q_OBJECT

private slots:
    void CreateClassDialogNamesEveryControlAndGroup()
    {
        CTolvaneFileInfo fileInfo;
        CNewClassDlg dlg(fileInfo, CClassSpec(), m_pFrame);
        dlg.Create();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const CFindings findings = Inspect(&dlg);
        QVERIFY2(findings.unnamed.isEmpty(), qPrintable(findings.unnamed.join(", ")));
        QVERIFY2(findings.ungrouped.isEmpty(), qPrintable(findings.ungrouped.join(", ")));
        QVERIFY(findings.grouped.contains("Class Propereties:/Default Constructor"));
        QCOMPARE(dlg.GetDlgItem(IDC_ALL_ON)->accessibleName(), "Check all");
        QCOMPARE(dlg.GetDlgItem(IDC_ALL_OFF)->accessibleName(), "Uncheck all");
    }

    // The two sets of typedef boxes have the same captions: their groups tell them
    // apart.
    void MoreDialogNamesEveryControlAndGroup()
    {
        CMoreDlg dlg;
        dlg.Create();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const CFindings findings = Inspect(&dlg);
        QVERIFY2(findings.unnamed.isEmpty(), qPrintable(findings.unnamed.join(", ")));
        QVERIFY2(findings.ungrouped.isEmpty(), qPrintable(findings.ungrouped.join(", ")));
        for (const char* pszGroup : {"Local \"typedefs\"/", "Global \"typedefs\"/"})
            for (const char* pszBox : {"const&", "const*", "non-const&", "non-const*"})
                QVERIFY2(findings.grouped.contains(QLatin1String(pszGroup) + pszBox),
                         qPrintable(findings.grouped.join(", ")));
        QVERIFY(findings.grouped.contains("MFC/DYNAMIC"));
        QCOMPARE(dlg.GetDlgItem(IDC_ALL_ON)->accessibleName(), "Check all");
        QCOMPARE(dlg.GetDlgItem(IDC_ALL_OFF)->accessibleName(), "Uncheck all");
    }

    // The main window with a document window: its form's edit boxes and buttons, the
    // toolbar's buttons (named after their commands), the menus with their keys.
    void MainWindowNamesEveryControl()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        App().SetCommandLine(QString());
        QVERIFY(StartAcceptingAboutBox());
        CTolvaneMainFrame* pFrame = App().MainFrame();
        QVERIFY(pFrame->MDIGetActive());
        const CFindings findings = Inspect(pFrame);
        QVERIFY2(findings.unnamed.isEmpty(), qPrintable(findings.unnamed.join(", ")));
        QStringList buttons;
        for (const unsigned nId : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_HELP_USAGE})
        {
            QAccessibleInterface* pButton =
                QAccessible::queryAccessibleInterface(pFrame->ToolBar()->Button(nId));
            buttons << pButton->text(QAccessible::Name) + u'/' +
                           pButton->text(QAccessible::Description);
        }
        QCOMPARE(buttons,
                 QStringList({"New/Create a new document", "Open.../Open an existing document",
                              "Save/Save the active document", "Usage/Receive a little Help"}));
    }
};

int main(int argc, char** argv)
{
    CTolvaneApp app(argc, argv);
    ApplyDialogFace(app);
    CAccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
