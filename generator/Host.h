#pragma once

#include "support/FileErrors.h"

#include <ctime>
#include <string>

// What a generation run needs from the program that hosts it: the desktop shows
// message boxes, halvern-gen prints and asks on the terminal, tests script the
// answers. Texts are UTF-8; "\n" is a line break inside a message.
class CHost
{
public:
    virtual ~CHost() = default;
    // A message with an OK button and the exclamation icon.
    virtual void ShowMessage(const std::string& strText) = 0;
    // The message strText about the file failure error. The desktop shows strText
    // alone; halvern-gen adds the path and the system's reason.
    virtual void ShowFileFailure(const std::string& strText, const CFileError&)
    {
        ShowMessage(strText);
    }
    // A question with Yes (the default) and No; true for Yes.
    virtual bool AskYesNo(const std::string& strText) = 0;
    // A note about what the run writes that it does not stop for, such as a base
    // class header it could not find: halvern-gen prints it, the desktop shows it
    // in the status bar.
    virtual void ShowNotice(const std::string&) {}
    // The moment <Today> stands for.
    virtual std::time_t Now() = 0;
    // The run waits for another one on the same files to finish (WaitBegins), and its
    // turn has come (WaitEnds): the desktop shows that it is busy meanwhile.
    virtual void WaitBegins() {}
    virtual void WaitEnds() {}
};
