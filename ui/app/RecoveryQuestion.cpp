/*
 * Asks its question in a message box that gets a checkable list fitted into its own grid layout.
 * The list is filled first, the buttons are added next, and the box then runs modally. The clicked
 * button together with the check states becomes one bool per line, in the order of the lines
 * given.
 */
#include "RecoveryQuestion.h"

#include "framework/core/ResourceText.h"
#include "framework/platform/ModalFocus.h"
#include "resources/ResourceIds.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

std::optional<std::vector<bool>> AskWhichToRecover(QWidget* pOwner, const QStringList& lines)
{
    QMessageBox box(QMessageBox::Question, AppTitle(),
                    ResString(IDS_RECOVER_SEVERAL).arg(lines.size()), QMessageBox::NoButton,
                    pOwner);
    box.setTextFormat(Qt::PlainText);
    auto* pList = new QListWidget(&box);
    pList->setAccessibleName(ResString(IDS_RECOVER_SEVERAL).arg(lines.size()).section(u'\n', 0, 0));
    for (const QString& strLine : lines)
    {
        auto* pItem = new QListWidgetItem(strLine, pList);
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a state. Set before the connection below, it
        // does not run the handler.
        pItem->setCheckState(Qt::Checked);
    }
    // Tall enough for a dozen lines; a longer list scrolls.
    pList->setMinimumHeight(pList->sizeHintForRow(0) * std::min<int>(12, lines.size()) +
                            2 * pList->frameWidth() + 4);
    pList->setMinimumWidth(pList->sizeHintForColumn(0) + 40);
    // Between the text and the buttons: the message box's grid has the icon in its
    // first column, the text in its second, the buttons in the last row.
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
    {
        auto* pButtons = box.findChild<QDialogButtonBox*>();
        int nRow = pGrid->rowCount();
        // The list takes the buttons' row and they move one down: buttons found in row 2 leave it
        // to the list and go to row 3.
        if (const int nIndex = pButtons ? pGrid->indexOf(pButtons) : -1; nIndex >= 0)
        {
            int nSpan = 0;
            int nColumn = 0;
            int nColumnSpan = 0;
            pGrid->getItemPosition(nIndex, &nRow, &nColumn, &nSpan, &nColumnSpan);
            pGrid->removeWidget(pButtons);
            pGrid->addWidget(pButtons, nRow + 1, nColumn, nSpan, nColumnSpan);
        }
        pGrid->addWidget(pList, nRow, 1, 1, pGrid->columnCount() - 1);
    }
    QPushButton* pAll = box.addButton(ResString(IDS_RECOVER_ALL), QMessageBox::AcceptRole);
    QPushButton* pNone = box.addButton(ResString(IDS_RECOVER_NONE), QMessageBox::DestructiveRole);
    box.setDefaultButton(pAll);
    // One changed item is not enough to choose the label, so every item is looked at again.
    QObject::connect(pList, &QListWidget::itemChanged, &box,
                     [&]
                     {
                         bool bAll = true;
                         for (int i = 0; i < pList->count(); ++i)
                             bAll = bAll && pList->item(i)->checkState() == Qt::Checked;
                         pAll->setText(ResString(bAll ? IDS_RECOVER_ALL : IDS_RECOVER_CHECKED));
                     });
    if (pOwner)
        box.setWindowModality(Qt::WindowModal);
    InstallModalFocus();
    box.exec();
    // None is an answer, a false for each line; an end by neither button gives nullopt instead.
    if (box.clickedButton() == pNone)
        return std::vector<bool>(static_cast<std::size_t>(lines.size()), false);
    if (box.clickedButton() != pAll)
        return std::nullopt;
    // The button stays pAll whatever its label says, so the check states decide here. With every
    // box unchecked the result equals that of None.
    std::vector<bool> chosen;
    for (int i = 0; i < pList->count(); ++i)
        chosen.push_back(pList->item(i)->checkState() == Qt::Checked);
    return chosen;
}
