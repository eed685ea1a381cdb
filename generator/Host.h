#pragma once

#include "support/FileErrors.h"

#include "generator/format/CodeFormatter.h"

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
    // The run wrote strPath besides its two files: the project's CMakeLists.txt.
    virtual void AlsoWrote(const std::string&) {}
    // A question with Yes (the default) and No; true for Yes.
    virtual bool AskYesNo(const std::string& strText) = 0;
    // The message strText with the reason behind it and the way out, in one line
    // (strReason). The desktop's box shows strText alone, as it always has;
    // halvern-gen adds the line.
    virtual void ShowRefusal(const std::string& strText, const std::string& strReason)
    {
        (void)strReason;
        ShowMessage(strText);
    }
    // The question whether the existing file strPath is to be replaced (strText):
    // halvern-gen, when nobody can answer it, says in one line how to replace it.
    virtual bool AskToReplace(const std::string& strText, const std::string& strPath)
    {
        (void)strPath;
        return AskYesNo(strText);
    }
    // A note about what the run writes that it does not stop for, such as a base
    // class header it could not find: halvern-gen prints it, the desktop shows it
    // in the status bar.
    virtual void ShowNotice(const std::string&) {}
    // False when AskYesNo answers at once without waiting for anyone (every
    // replacement allowed beforehand, nobody to ask): a run then keeps its lock across
    // the questions, which otherwise it never holds while one waits for the user.
    virtual bool WaitsForAnswers() const { return true; }
    // The folder the run may keep what it found out in, for the next run
    // ($XDG_CACHE_HOME/halvern); empty keeps nothing.
    virtual std::string CacheFolder() const { return {}; }
    // The moment <Today> stands for.
    virtual std::time_t Now() = 0;
    // The run waits for another one into strItem (the stem of its files, as the run
    // names them) to finish (WaitBegins), and its turn has come or the wait was given
    // up (WaitEnds): the host says so meanwhile.
    virtual void WaitBegins(const std::string& strItem) { (void)strItem; }
    virtual void WaitEnds() {}
    // True when the wait must not block the program (a desktop keeps its windows
    // painting): it is then made of WaitAMoment calls, each spending a moment (some
    // tens of milliseconds) and returning false when the user gives up the run.
    virtual bool WaitsInSteps() const { return false; }
    virtual bool WaitAMoment() { return true; }
    // What formats the files of a style with format = clang-format; null for the
    // clang-format program. The desktop's keeps the program's windows painting and
    // lets the user give up (CFormatCancelled).
    virtual CCodeFormatter* Formatter() { return nullptr; }
};
