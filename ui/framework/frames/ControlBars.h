#pragma once

#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <span>
#include <vector>

class QAction;
class QLabel;
class QToolButton;

// The toolbar: one button per command id (0 is a gap), its image cut from one
// bitmap of 16 x 15 images side by side, buttons 24 x 22 pixels, no tooltips. A
// button follows its command's action: greyed when the action is. While a button
// is held, fnPrompt is told its command's prompt, and an empty text when it is
// let go; the command runs when the button is released over it.
class CToolBar : public QToolBar
{
    Q_OBJECT

public:
    using ActionOf = std::function<QAction*(unsigned nId)>;
    using Prompt = std::function<void(const QString& strPrompt)>;
    using Run = std::function<void(unsigned nId)>;

    explicit CToolBar(QWidget* pParent);

    // False when the bitmap has too few images for the buttons.
    bool SetButtons(std::span<const unsigned> ids, const QPixmap& bitmap, const ActionOf& fnAction,
                    Prompt fnPrompt, Run fnRun);

    QToolButton* Button(unsigned nId) const;

private:
    std::vector<std::pair<unsigned, QToolButton*>> m_buttons;
};

// The status bar: a message pane that takes the remaining width, then indicator
// panes sized to fit their texts.
class CStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit CStatusBar(QWidget* pParent);

    // Panes after the message pane, each sized for strTexts[i].
    void SetIndicators(const QStringList& strTexts);
    // Pane nIndex shows its text when bOn, nothing otherwise.
    void SetIndicator(int nIndex, bool bOn);
    QString IndicatorText(int nIndex) const;

    void SetMessageText(const QString& strText);
    QString MessageText() const;

private:
    QLabel* m_pMessage;
    std::vector<std::pair<QString, QLabel*>> m_indicators;
};
