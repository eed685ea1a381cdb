// The resource tables against each other: the keys the menus show are the keys the
// key table binds, every menu command has its status-bar prompt, the framework's
// texts and the program's keep apart, and no template gives two controls one id.
#include "framework/core/FrameworkIds.h"
#include "framework/core/KeyTable.h"
#include "framework/core/ResourceText.h"
#include "resources/DialogTemplate.h"
#include "resources/MenuTemplate.h"
#include "resources/ResourceIds.h"

#include <QTest>

#include <set>

class CResourceTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void MenuKeysAreTheKeyTableKeys()
    {
        for (unsigned nBar : {unsigned(IDR_MAINFRAME), unsigned(IDR_TOLVANTYPE)})
            for (const CMenuPopup& popup : FindMenuBar(nBar)->popups)
                for (const CMenuItem& item : popup.items)
                {
                    if (!item.pszText)
                        continue;
                    const QString strText = FromCp1252(item.pszText);
                    const qsizetype nTab = strText.indexOf(u'\t');
                    if (nTab < 0)
                        continue;
                    const QKeySequence shown(strText.mid(nTab + 1));
                    bool bBound = false;
                    for (const CKeyEntry& entry : MainFrameKeyTable())
                        bBound |= entry.nCommand == item.nCommand && KeySequenceOf(entry) == shown;
                    QVERIFY2(bBound, qPrintable(strText));
                }
    }

    void EveryMenuCommandHasAPrompt()
    {
        for (unsigned nBar : {unsigned(IDR_MAINFRAME), unsigned(IDR_TOLVANTYPE)})
            for (const CMenuPopup& popup : FindMenuBar(nBar)->popups)
                for (const CMenuItem& item : popup.items)
                    if (item.pszText)
                        QVERIFY2(!ResString(item.nCommand).isEmpty(), item.pszText);
        for (unsigned nMru = ID_FILE_MRU_FILE1; nMru <= ID_FILE_MRU_FILE4; ++nMru)
            QCOMPARE(ResString(nMru), QStringLiteral("Open this document"));
    }

    // The program's string table and the framework's own texts share no id, so that
    // neither hides a text of the other.
    void FrameworkTextsKeepTheirIds()
    {
        for (unsigned nId = 0; nId <= 0xFFFF; ++nId)
            if (!LoadFrameworkString(nId).empty())
                QVERIFY2(LoadResString(nId).empty(), qPrintable(QString::number(nId)));
        QCOMPARE(ResString(IDS_IDLE_MESSAGE), QStringLiteral("Ready"));
        QCOMPARE(ResString(IDS_APP_TITLE), QStringLiteral("C++ Halvern"));
    }

    void TemplatesGiveEachIdToOneControl()
    {
        for (unsigned nId : {IDD_ABOUTBOX, IDD_TOLVANE_FORM, IDD_NEWCLASS, IDD_MORE, IDD_USAGE})
        {
            const CDialogTemplate* pTemplate = FindDialogTemplate(nId);
            QVERIFY(pTemplate);
            std::set<int> ids;
            for (const CDialogItem& item : pTemplate->items)
                if (item.nId != IDC_STATIC)
                    QVERIFY2(ids.insert(item.nId).second, pTemplate->pszCaption);
        }
    }
};

QTEST_APPLESS_MAIN(CResourceTablesTest)
#include "ResourceTablesTest.moc"
