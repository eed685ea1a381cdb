// What halvern-gen says about a template document it could not read or write.
#include "cli/Diagnostics.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(DiagnosticsTest, DocumentFailuresSayWhatIsTrue)
{
    const std::string strNotFound = "/w/mine.tpl\nCannot find this file.\nPlease verify that the "
                                    "correct path and file name are given.";
    // The failure's message as a plain pointer: GCC 12 at -O2 mistakes strings made in
    // place inside such a table for uninitialised ones.
    const struct
    {
        const char* szMessage;
        int nErrno;
        bool bWriting;
        std::vector<std::string> messages;
    } cases[] = {
        // Not "it is opened by someone else": nobody is.
        {"Unable to read from /w/mine.tpl, it is opened by someone else.",
         EACCES,
         false,
         {"cannot read mine.tpl: Permission denied"}},
        {"An unexpected error occured while reading /w/mine.tpl.",
         EISDIR,
         false,
         {"cannot read mine.tpl: Is a directory"}},
        {"Unable to write to /w/mine.tpl, it is read-only or opened by someone else.",
         EPERM,
         true,
         {"cannot write mine.tpl: Operation not permitted"}},
        {strNotFound.c_str(),
         ENOENT,
         false,
         {strNotFound, "cannot read mine.tpl: No such file or directory"}},
        {"Destination disk drive is full.",
         ENOSPC,
         true,
         {"Destination disk drive is full.", "cannot write mine.tpl: No space left on device"}},
        {"Unexpected file format.",
         0,
         false,
         {"Unexpected file format.", "mine.tpl ends before its two texts are complete"}},
        {"Failed to open document.", 0, false, {"Failed to open document."}},
    };
    for (const auto& c : cases)
    {
        const CDocumentFailure failure{c.szMessage, c.nErrno, c.bWriting};
        EXPECT_EQ(DocumentFailureMessages("mine.tpl", failure), c.messages) << c.szMessage;
    }
}
