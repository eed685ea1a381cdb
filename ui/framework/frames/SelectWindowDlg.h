#pragma once

#include <QDialog>

#include <vector>

class QListWidget;

// The dialog of the Window menu's "More Windows...": every document window's title
// in a list, the active one selected; OK (or Enter, or a double click) chooses the
// selected window.
class CSelectWindowDlg : public QDialog
{
    Q_OBJECT

public:
    CSelectWindowDlg(const QStringList& titles, int nActive, QWidget* pOwner);

    // The row chosen, or -1 before OK.
    int Chosen() const { return m_nChosen; }
    QListWidget* List() const { return m_pList; }

    void accept() override;

private:
    QListWidget* m_pList;
    int m_nChosen = -1;
};
