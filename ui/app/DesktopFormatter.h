#pragma once

#include "generator/format/BackgroundFormatter.h"

#include <memory>

class QWidget;

// The desktop's formatting: one background formatter for the program's life, with
// halvern-format kept running behind it (generator/FormatServer.h), so that neither
// the Preview nor Create Files waits for clang-format on the window's thread.

// The queues of the desktop's formatting (CBackgroundFormatter::Submit).
enum DesktopFormatQueue
{
    kPreviewFormatQueue,
    kRunFormatQueue,
};

// The program's background formatter, made at its first use.
CBackgroundFormatter& DesktopFormatter();
// Makes the program's background formatter format with pFormatter from now on (tests
// give it a slow one); null for halvern-format again.
void UseDesktopFormatter(std::unique_ptr<CCodeFormatter> pFormatter);

// The formatter of a Create Files run: texts known from the Preview at once, others
// through the background formatter while the window's thread waits. A wait of more
// than a moment shows "Waiting for clang-format to format FILE..." with Cancel,
// owned by pOwner, and Cancel ends the run (CFormatCancelled).
class CWaitingFormatter : public CCodeFormatter
{
public:
    explicit CWaitingFormatter(QWidget* pOwner) : m_pOwner(pOwner) {}
    std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override;

private:
    QWidget* m_pOwner;
};
