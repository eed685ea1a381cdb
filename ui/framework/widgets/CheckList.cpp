#include "CheckList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{

// Draws the item as the style does, then a clear outline round the current item while
// the list has the focus: not every style marks it visibly.
class CFocusOutlineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(pPainter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        pPainter->save();
        QPen pen(option.palette.color(QPalette::Highlight));
        pen.setWidth(2);
        pPainter->setPen(pen);
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        pPainter->restore();
    }
};

QString SearchTextOf(const QListWidgetItem* pItem)
{
    const QVariant name = pItem->data(Qt::UserRole);
    return name.isValid() ? name.toString() : pItem->text();
}

} // namespace

CCheckList::CCheckList(QWidget* pParent) : QListWidget(pParent)
{
    setItemDelegate(new CFocusOutlineDelegate(this));
    m_searchTimer.setSingleShot(true);
}

void CCheckList::keyboardSearch(const QString& strTyped)
{
    if (strTyped.isEmpty() || count() == 0)
        return;
    const bool bNew = !m_searchTimer.isActive();
    m_strSearch = bNew ? strTyped : m_strSearch + strTyped;
    m_searchTimer.start(QApplication::keyboardInputInterval());
    // A new search starts after the current item, so that the same letter again goes
    // on to the next; a longer one starts at the current item.
    const int nCurrent = std::max(currentRow(), 0);
    const int nStart = bNew ? nCurrent + 1 : nCurrent;
    for (int n = 0; n < count(); ++n)
    {
        QListWidgetItem* pItem = item((nStart + n) % count());
        if (SearchTextOf(pItem).startsWith(m_strSearch, Qt::CaseInsensitive))
        {
            setCurrentItem(pItem);
            scrollToItem(pItem);
            return;
        }
    }
}

void CCheckList::keyPressEvent(QKeyEvent* pEvent)
{
    // Within a search a Space is part of what is typed: it ticks nothing.
    if (pEvent->key() == Qt::Key_Space && pEvent->modifiers() == Qt::NoModifier &&
        m_searchTimer.isActive())
    {
        m_searchTimer.start(QApplication::keyboardInputInterval());
        pEvent->accept();
        return;
    }
    // Any key that is not typed text ends the search.
    if (pEvent->text().isEmpty() || !pEvent->text().front().isPrint())
        m_searchTimer.stop();
    QListWidget::keyPressEvent(pEvent);
}
