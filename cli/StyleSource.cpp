/*
 * Works out the style a run uses, describes it, and creates new style files. ResolveStyle fills
 * the record in layers, a style file over the defaults and options over both, and notes where
 * option values came from. ShowStyleText and VerboseStyleText read those origins, so they need a
 * record that has been resolved. WriteNewStyle is independent of them: it builds all contents in
 * memory, settles links and questions, and only then writes the files and commits them together.
 */
#include "StyleSource.h"

#include "support/ClangTidyChecks.h"

#include "ExitStatus.h"
#include "generator/Generator.h"
#include "generator/project/ProjectStyle.h"
#include "support/ConfinedFolder.h"
#include "support/ControlEscapes.h"
#include "support/FileErrors.h"
#include "support/Path.h"
#include "support/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

bool ResolveStyle(const CGenCommand& cmd, CStyleInEffect& style, CStyleFault& fault)
{
    // Starts from the defaults, so nothing of an earlier call survives in the caller's record.
    style = CStyleInEffect();
    // A file named on the command line comes first; m_bNoStyle counts only without one, and the
    // search runs only when neither is set.
    if (!cmd.m_strStylePath.empty())
    {
        if (!ReadStyleFile(cmd.m_strStylePath, style, fault))
            return false;
    }
    else if (!cmd.m_bNoStyle)
    {
        // Without --file (--show-style), for a header in the current folder.
        const std::string strStem = cmd.m_strFileName.empty() ? "x" : cmd.m_strFileName;
        if (!LookUpStyle(strStem, style, fault))
            return false;
    }
    // Applied last so that options win over the file. They run in the order given, so the later of
    // two options for one key stands.
    for (const auto& [nKey, strValue] : cmd.m_styleOptions)
    {
        // The parser has checked the value.
        SetStyleValue(style.m_style, nKey, strValue);
        style.m_origins[nKey] = {CStyleOrigin::Option, 0};
    }
    // Options alone make a style too, whose folder is the current one.
    if (style.m_strFile.empty() && !cmd.m_styleOptions.empty())
        style.m_style.m_strStyleFolder = CurrentDirectory();
    return true;
}

std::string ShowStyleText(const CStyleInEffect& style)
{
    // A first pass measures the columns, because each line is padded to the longest name and
    // value.
    std::size_t nNameWidth = 0;
    std::size_t nValueWidth = 0;
    std::string values[kStyleKeyCount];
    for (std::size_t i = 0; i < kStyleKeyCount; ++i)
    {
        values[i] = ShownStyleValue(StyleValue(style.m_style, i));
        nNameWidth = std::max(nNameWidth, kStyleKeyNames[i].size());
        nValueWidth = std::max(nValueWidth, values[i].size());
    }
    std::string str;
    for (std::size_t i = 0; i < kStyleKeyCount; ++i)
    {
        std::string strLine(kStyleKeyNames[i]);
        strLine.resize(nNameWidth + 2, ' ');
        strLine += values[i];
        // The widths are maxima, so resize only ever pads here. With a longest name of 10 and a
        // longest value of 6, values start at column 12 and origins at column 20, counted from 0.
        strLine.resize(nNameWidth + 2 + nValueWidth + 2, ' ');
        const CStyleOrigin& origin = style.m_origins[i];
        switch (origin.m_nKind)
        {
        case CStyleOrigin::Classic:
            strLine += "classic";
            break;
        case CStyleOrigin::File:
            strLine += EscapeControls(style.m_strFile) + ":" + std::to_string(origin.m_nLine);
            if (!style.m_learnt[i].empty())
                strLine += ", learnt from " + EscapeControls(style.m_learnt[i]);
            break;
        case CStyleOrigin::Option:
            // The key of the CMake target has an option of another name.
            strLine += "option --" + std::string(kStyleKeyNames[i] == "cmake-target"
                                                     ? std::string_view("add-to")
                                                     : kStyleKeyNames[i]);
            break;
        }
        str += strLine + "\n";
    }
    for (const std::string& strSkipped : style.m_skippedFiles)
        str += strSkipped + "\n";
    return str;
}

std::string VerboseStyleText(const CStyleInEffect& style)
{
    std::string str;
    if (!style.m_strFile.empty())
        str += "halvern-gen: style " + EscapeControls(style.m_strFile) + "\n";
    // The origin is checked as well because an option may have replaced a learnt value, and then
    // the note would be untrue.
    for (std::size_t i = 0; i < kStyleKeyCount; ++i)
        if (!style.m_learnt[i].empty() && style.m_origins[i].m_nKind == CStyleOrigin::File)
            str += "halvern-gen: " + std::string(kStyleKeyNames[i]) + " learnt from " +
                   EscapeControls(style.m_learnt[i]) + "\n";
    for (const std::string& strSkipped : style.m_skippedFiles)
        str += "halvern-gen: " + strSkipped + "\n";
    if (!style.m_style.m_strStyleFolder.empty() &&
        style.m_style.m_nOverrideDefaults == OverrideDefaults::Keep &&
        CClangTidyChecks::Nearest(style.m_style.m_strStyleFolder)
            .Enables("google-default-arguments"))
        str += "halvern-gen: override-defaults = drop: the project's .clang-tidy enables "
               "google-default-arguments\n";
    return str;
}

// strPath may name the style file, an existing folder or a folder to make. Returns an exit status.
// The list in written starts with the style file and is filled before anything reaches the disk,
// so it tells what was written only when the status is kExitOk. pLearnt may be nullptr.
int WriteNewStyle(const std::string& strPath, StylePreset nPreset, CHost& host,
                  std::vector<std::string>& written, std::vector<std::string>* pLearnt)
{
    std::string strStyleFile = strPath;
    struct stat st;
    const bool bThere = stat(strPath.c_str(), &st) == 0;
    // errno is taken before another call can change it. Only ENOENT may lead to making a folder;
    // after another error the path is treated as a file name.
    const int nStatError = bThere ? 0 : errno;
    // A name that is not there and has no dot in its last component is a folder to
    // make, as --dump-template makes its one; its parent must exist.
    const std::string_view strLast = FileNameOf(strPath);
    // "conf" and "a.d/" are folders to make, "conf.txt" is a file: a closing slash decides
    // regardless of dots.
    const bool bMakeFolder =
        nStatError == ENOENT && (strPath.ends_with('/') || strLast.find('.') == std::string::npos);
    if ((bThere && S_ISDIR(st.st_mode)) || bMakeFolder)
        strStyleFile =
            (strPath.ends_with('/') ? strPath : strPath + "/") + std::string(kStyleFileName);
    // The text files of a preset go beside the style file, under their own names.
    const std::string strFolder(DirectoryOf(strStyleFile));
    // The root already ends in its slash, and a second would give "//name". A style file named
    // without a folder gets neighbours without one too.
    const std::string strPrefix = strStyleFile.find('/') == std::string::npos
                                      ? std::string()
                                      : (strFolder == "/" ? strFolder : strFolder + "/");
    written.clear();
    std::vector<std::string> bytes;
    std::vector<CStyleFileText> newFiles;
    if (nPreset == StylePreset::Project)
    {
        const std::string strClean = CleanPath(strFolder);
        const CLearntStyle learnt =
            LearnProjectStyle(strClean, PresetStyle(StylePreset::Modern, strClean));
        newFiles = NewLearntStyleFiles(learnt.m_style, learnt.m_notes, learnt.m_strOpening);
        // A note that begins with "not learnt" explains itself and is shown as it is; the others
        // name a source and get "learnt from " before them.
        for (std::size_t i = 0; pLearnt && i < kStyleKeyCount; ++i)
            if (!learnt.m_notes[i].empty())
                pLearnt->push_back(
                    std::string(kStyleKeyNames[i]) + " = " +
                    ShownStyleValue(StyleValue(learnt.m_style, i)) + ": " +
                    (learnt.m_notes[i].starts_with("not learnt") ? "" : "learnt from ") +
                    EscapeControls(learnt.m_notes[i]));
    }
    else
        newFiles = NewStyleFiles(nPreset, CleanPath(strFolder));
    for (CStyleFileText& file : newFiles)
    {
        // The first text is the style file itself and takes the path worked out above, whatever
        // its own name. written and bytes grow together, since the write loop pairs them by index.
        written.push_back(written.empty() ? strStyleFile : strPrefix + file.m_strName);
        bytes.push_back(std::move(file.m_strBytes));
    }
    // mkdir makes one level only, so a missing parent ends the run here, after the contents were
    // built but before any question is asked.
    if (bMakeFolder && mkdir(strPath.c_str(), 0777) != 0)
    {
        host.ShowMessage(strPath + ": " + std::strerror(errno));
        return kExitFailure;
    }
    // The files are written in the style's folder, at their own names: a link there
    // (a project may commit one) is refused before anyone is asked about it.
    const std::string strCleanFolder = CleanPath(strFolder);
    // Declared outside the try because the writes further down go through the same opened folder
    // that the link checks used.
    std::optional<CConfinedFolder> folder;
    try
    {
        folder.emplace(OpenConfinedFolder(strCleanFolder, strCleanFolder, false, strStyleFile));
        for (const std::string& strFile : written)
            RefuseLinkAt(folder->Descriptor(), std::string(FileNameOf(strFile)), strFile,
                         "replaced");
    }
    catch (const CPathRefusal& refusal)
    {
        host.ShowMessage(refusal.what());
        return kExitFailure;
    }
    catch (const CFileError& error)
    {
        host.ShowMessage(error.m_strPath + ": " + std::strerror(error.m_nErrno));
        return kExitFailure;
    }
    // All questions come before the first write, so a No to the last file leaves the earlier ones
    // untouched.
    for (const std::string& strFile : written)
        if (!ConfirmReplace(strFile, host))
        {
            if (bMakeFolder)
                rmdir(strPath.c_str());
            return kExitRefused;
        }
    // A folder made for the files goes again with them when they cannot be written.
    const auto takeFolderBack = [&]
    {
        // rmdir removes only an empty folder, so one that still holds something stays. The
        // handlers call this after the try block's replacement files have been destroyed.
        if (bMakeFolder)
            rmdir(strPath.c_str());
    };
    try
    {
        // All of them or none: a style must not name text files that are not there.
        std::vector<std::unique_ptr<CReplacementFile>> files;
        // Plain pointers for CommitTogether; files keeps the ownership and outlives the call.
        std::vector<CReplacementFile*> pointers;
        for (std::size_t i = 0; i < written.size(); ++i)
        {
            files.push_back(std::make_unique<CReplacementFile>(*folder, written[i], true));
            files.back()->Write(bytes[i]);
            pointers.push_back(files.back().get());
        }
        CommitTogether(pointers);
    }
    catch (const CPathRefusal& refusal)
    {
        takeFolderBack();
        host.ShowMessage(refusal.what());
        return kExitFailure;
    }
    catch (const CFileError& error)
    {
        takeFolderBack();
        // With errno 0 strerror would describe no error at all, so the exception's own text is
        // used.
        host.ShowMessage(error.m_strPath + ": " +
                         (error.m_nErrno != 0 ? std::strerror(error.m_nErrno) : error.what()));
        return kExitFailure;
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory is told by the status alone, without a message to the host.
        takeFolderBack();
        return kExitFailure;
    }
    return kExitOk;
}
