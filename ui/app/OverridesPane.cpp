#include "OverridesPane.h"

#include "RunModel.h"
#include "framework/core/ResourceText.h"
#include "framework/widgets/CheckList.h"
#include "resources/ResourceIds.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

COverridesPane::COverridesPane(CRunModel& model, QWidget* pParent)
    : QWidget(pParent), m_model(model), m_pState(new QLabel), m_pBusy(new QProgressBar),
      m_pList(new CCheckList)
{
    auto* pHeading = new QLabel(ResString(IDS_OVERRIDES_HEADING));
    pHeading->setBuddy(m_pList);
    m_pList->setAccessibleName(ResString(IDS_OVERRIDES_PANE));
    // Beside the two files the pane takes what room is left: its texts wrap or are
    // cut rather than widen the window.
    setMinimumWidth(160);
    m_pList->setMinimumWidth(120);
    m_pState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pState->setWordWrap(true);
    m_pState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pBusy->setRange(0, 0); // busy, without a measure of how far
    m_pBusy->setTextVisible(false);
    m_pBusy->setAccessibleName(ResString(IDS_OVERRIDES_BUSY));
    m_pBusy->hide();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    pLayout->addWidget(pHeading);
    pLayout->addWidget(m_pBusy);
    pLayout->addWidget(m_pState);
    pLayout->addWidget(m_pList, 1);

    connect(m_pList, &QListWidget::itemChanged, this, &COverridesPane::OnItemChanged);
    connect(&m_model, &CRunModel::changed, this, &COverridesPane::Sync);
    Sync();
}

COverridesPane::~COverridesPane() = default;

void COverridesPane::Sync()
{
    const CBaseVirtualsLook& look = m_model.Look();
    m_bFilling = true;
    if (look.ListNumber() != m_nShownList)
    {
        m_nShownList = look.ListNumber();
        m_pList->clear();
        for (const CVirtualFunction& function : look.Functions())
        {
            auto* pItem =
                new QListWidgetItem(QString::fromStdString(function.Declaration()) +
                                    (function.m_bPure ? QStringLiteral(" = 0") : QString()));
            pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // A check box on every item, the unticked ones too; the model's ticks follow.
            pItem->setCheckState(Qt::Unchecked);
            // Typing in the list goes by the function's name, not by its result type.
            pItem->setData(Qt::UserRole, QString::fromStdString(function.m_strName));
            pItem->setToolTip(QString::fromStdString(std::string(AccessName(function.m_nAccess)) +
                                                     ", " + function.m_strClass));
            m_pList->addItem(pItem);
        }
    }
    for (int n = 0; n < m_pList->count(); ++n)
    {
        const Qt::CheckState nState =
            m_model.IsTicked(static_cast<std::size_t>(n)) ? Qt::Checked : Qt::Unchecked;
        if (m_pList->item(n)->checkState() != nState)
            m_pList->item(n)->setCheckState(nState);
    }
    m_bFilling = false;
    m_pBusy->setVisible(look.IsReading());
    ShowState(look.StateText());
    // What the user sees ticked is the choice for the base from now on.
    m_model.ShowTicks();
}

void COverridesPane::ShowState(const QString& strText)
{
    m_pState->setText(strText);
    m_pState->setVisible(!strText.isEmpty());
}

void COverridesPane::OnItemChanged(QListWidgetItem* pItem)
{
    if (m_bFilling)
        return;
    const int nRow = m_pList->row(pItem);
    if (nRow >= 0)
        m_model.SetTicked(static_cast<std::size_t>(nRow), pItem->checkState() == Qt::Checked);
}

QListWidget* COverridesPane::List() const
{
    return m_pList;
}

bool COverridesPane::IsBusy() const
{
    return m_model.Look().IsBusy();
}

QString COverridesPane::StateText() const
{
    return m_pState->text();
}
