#include "RecoveryQuestion.h"

#include "framework/ModalFocus.h"
#include "framework/ResourceText.h"
#include "resources/ResourceIds.h"

#include <QGridLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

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
        pItem->setCheckState(Qt::Checked);
    }
    // Below the text, beside nothing: the message box's grid has the icon in its
    // first column and the text in its second.
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
        pGrid->addWidget(pList, pGrid->rowCount(), 0, 1, pGrid->columnCount());
    QPushButton* pAll = box.addButton(ResString(IDS_RECOVER_ALL), QMessageBox::AcceptRole);
    QPushButton* pNone = box.addButton(ResString(IDS_RECOVER_NONE), QMessageBox::DestructiveRole);
    box.setDefaultButton(pAll);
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
    if (box.clickedButton() == pNone)
        return std::vector<bool>(static_cast<std::size_t>(lines.size()), false);
    if (box.clickedButton() != pAll)
        return std::nullopt;
    std::vector<bool> chosen;
    for (int i = 0; i < pList->count(); ++i)
        chosen.push_back(pList->item(i)->checkState() == Qt::Checked);
    return chosen;
}
