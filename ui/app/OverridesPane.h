#pragma once

#include "generator/model/OutputStyle.h"
#include "generator/project/VirtualFunctions.h"

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QLabel;
class CCheckList;
class QListWidget;
class QListWidgetItem;
class QProcess;
class QProgressBar;
class QTimer;

// The Preview's list of the base class's virtual functions, each with a check box:
// the ticked ones are the overrides Create Files writes. The list is read from the
// base's header in a process of its own, so that neither the Preview nor the dialogs
// wait for it; a busy bar shows meanwhile, and the reason shows where there is no list
// (no style, no header found, a header that does not parse). Pure functions start
// ticked; the user's ticks for a base stay while the pane lives, whatever bases were
// named between.
class COverridesPane : public QWidget
{
    Q_OBJECT

public:
    explicit COverridesPane(QWidget* pParent = nullptr);
    ~COverridesPane() override;

    // Follows a run's base class: looks its functions up when the base, the header's
    // place or the style differ from the last look.
    void Follow(const std::string& strBase, const std::string& strHeaderPath,
                const COutputStyle& style);
    // Makes a look that Follow has put off until the typing stops now.
    void LookNow();
    // The overrides a run from strBase wrote: the ticks the list gets for that base
    // while the user has not ticked any for it here.
    void KeepRunChoices(const std::string& strBase, const std::vector<CVirtualFunction>& chosen);
    // The ticked functions, when the list is that of strBase; none otherwise.
    std::vector<CVirtualFunction> Chosen(const std::string& strBase) const;
    // What the look of strBase read of its special members; nothing known for another
    // base or before the list is read.
    CBaseMembersFacts BaseFacts(const std::string& strBase) const;

    // The program whose kVirtualsChildArgument parses (this one's by default): tests
    // name the desktop program.
    static void SetParserProgram(const QString& strPath);

    // What the pane shows, for tests and the accessible tree.
    bool IsBusy() const;
    QString StateText() const;
    QListWidget* List() const;

signals:
    // The ticks or the list changed: the files to write changed with them.
    void ChoiceChanged();

private:
    void Look();
    void Start();
    void OnFinished();
    void OnTimeout();
    void Show(const CVirtualsResult& result);
    void ShowState(const QString& strText);
    void OnItemChanged(QListWidgetItem* pItem);

    QLabel* m_pState;
    QProgressBar* m_pBusy;
    CCheckList* m_pList;
    QProcess* m_pProcess = nullptr;
    QTimer* m_pTimeout;
    // Typing a base's name asks for many looks: the last one is made.
    QTimer* m_pLookDelay;
    std::string m_strWantedBase;
    std::string m_strWantedHeader;
    COutputStyle m_wantedStyle;

    // The look that the list (or the one under way) answers.
    std::string m_strLookKey;
    std::string m_strBase;
    CVirtualsQuery m_query;
    std::vector<CVirtualFunction> m_functions;
    CBaseMembersFacts m_baseFacts; // of m_strBase, as the list's look read them
    // The user's ticks (true) and unticks (false) by function key, for each base the
    // pane has shown: a base named again gets them back. bOthersOff: the ticks are
    // those of a run, which every function not named there was left out of.
    struct CBaseChoices
    {
        std::map<std::string, bool> m_ticks;
        bool m_bOthersOff = false;
    };
    std::map<std::string, CBaseChoices> m_choices;
    bool m_bFilling = false;
};
