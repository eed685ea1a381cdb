#pragma once

#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

// The one question for several recovery copies at start-up: a line with a check box
// for each copy (every one checked at first), and "Recover All" (the default; it
// reads "Recover Checked" once a box is unchecked) and "Recover None". Returns which
// lines the user chose, or nothing when the question was closed unanswered.
std::optional<std::vector<bool>> AskWhichToRecover(QWidget* pOwner, const QStringList& lines);
