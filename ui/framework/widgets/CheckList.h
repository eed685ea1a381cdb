#pragma once

#include <QListWidget>
#include <QTimer>

// A list of items with check boxes, for the keyboard and for screen readers: typing
// goes to the first item whose search text (the item's Qt::UserRole string, else its
// text) begins with what was typed, as long as the keys come within the desktop's
// interval of each other; Space ticks the current item only when no such search is
// under way, so that a Space typed in a search ticks nothing; the current item carries
// an outline drawn in the highlight colour while the list has the focus.
class CCheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit CCheckList(QWidget* pParent = nullptr);

    // What has been typed of the search under way; empty when none is.
    QString SearchText() const { return m_searchTimer.isActive() ? m_strSearch : QString(); }

    void keyboardSearch(const QString& strTyped) override;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QString m_strSearch;
    QTimer m_searchTimer;
};
