#pragma once

#include <QWidget>

class CCheckList;
class CRunModel;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;

// The Preview's list of the base class's virtual functions, each with a check box:
// the ticked ones are the overrides Create Files writes. It shows the run model's
// list as the model reads it (a busy bar meanwhile, and the reason where there is no
// list: no style, no header found, a header that does not parse) and writes the
// user's ticks into the model; pure functions start ticked, and what the list shows
// for a base is the model's choice for it from then on.
class COverridesPane : public QWidget
{
    Q_OBJECT

public:
    explicit COverridesPane(CRunModel& model, QWidget* pParent = nullptr);
    ~COverridesPane() override;

    // What the pane shows, for tests and the accessible tree.
    bool IsBusy() const;
    QString StateText() const;
    QListWidget* List() const;

private:
    // Shows what the model holds: a new list anew, else the ticks.
    void Sync();
    void ShowState(const QString& strText);
    void OnItemChanged(QListWidgetItem* pItem);

    CRunModel& m_model;
    QLabel* m_pState;
    QProgressBar* m_pBusy;
    CCheckList* m_pList;
    // The number of the look whose list the pane shows.
    int m_nShownList = -1;
    bool m_bFilling = false;
};
