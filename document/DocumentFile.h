#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CTolvaneFileInfo;

// Reading and saving a header-template document file: the two texts, length-prefixed,
// header text first, nothing else.
//
// Both return false on failure with strMessage set to the message to show (UTF-8,
// "\n" between its lines, the file named by its full path); on success strMessage is
// left alone.

// What failed, for a program that tells more than the message (halvern-gen).
struct CDocumentFailure
{
    std::string m_strMessage; // the message, as strMessage below
    int m_nErrno = 0;         // the system's error; 0 when the content was at fault
    bool m_bWriting = false;  // the failure was one of writing, not of reading
    bool m_bKept = false;     // a file that appeared at a new document's place was kept
};

// Reads the file at strPath into info. A file that ends before both texts are complete
// (an empty file among them) is "Unexpected file format."; bytes after the second text
// are ignored. On failure info is unchanged.
bool ReadTemplateDocument(const std::string& strPath, CTolvaneFileInfo& info,
                          std::string& strMessage);
bool ReadTemplateDocument(const std::string& strPath, CTolvaneFileInfo& info,
                          CDocumentFailure& failure);

// Reads a document from the bytes of its file, as ReadTemplateDocument reads them;
// false (info unchanged) when they are no document.
bool ParseTemplateDocument(std::string strBytes, CTolvaneFileInfo& info);
// The same, with the message of ReadTemplateDocument for bytes that are no document.
bool LoadTemplateDocument(std::string strBytes, CTolvaneFileInfo& info, std::string& strMessage);

// The most bytes a document file can have; the rest of a longer file is ignored.
std::size_t MaxTemplateDocumentBytes();

// Saves info to strPath through a temporary file beside it that replaces the old file
// only once complete; a failed save leaves the old file as it was and no other file
// behind. The temporary files that killed saves of the same file left are removed
// first. A text of 65,536 bytes or more is refused before anything is written.
bool WriteTemplateDocument(const std::string& strPath, const CTolvaneFileInfo& info,
                           std::string& strMessage);
//
// With mayReplaceNew the document is saved as a new file: a file that is at strPath by
// the time the document is moved there is replaced only if mayReplaceNew(strPath) says
// so; otherwise it is kept, and the result is false with failure.m_bKept set and no
// message.
bool WriteTemplateDocument(const std::string& strPath, const CTolvaneFileInfo& info,
                           CDocumentFailure& failure,
                           const std::function<bool(const std::string&)>& mayReplaceNew = {});
