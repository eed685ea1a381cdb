#pragma once

#include "CompileCommands.h"
#include "generator/model/BaseClass.h"
#include "generator/model/OutputStyle.h"

#include <string>
#include <string_view>
#include <vector>

// The header that declares a class's base class, and how the class's header includes
// it. It is looked for in this order: the standard library's class names
// (std::runtime_error is in <stdexcept>); a Qt class, when a file of the class's exact
// name is in one of the project's include folders (QObject is <QObject>); a header of
// the project named after the class (its final component, in the style's file-name
// case, with a header extension), in the folder of the new header, below the project
// folder and in the project's own include folders.

// Where to look.
struct CBaseHeaderSearch
{
    // The project's folder (the style file's), absolute; its files are searched below
    // it, leaving out hidden folders and build trees (a folder with a CMakeCache.txt).
    std::string m_strProjectFolder;
    // The header that will include the base's and its folder, absolute: a header found
    // in no include folder is included relative to the folder; the header itself is
    // never the base's.
    std::string m_strNewHeader;
    std::string m_strHeaderFolder;
    // The project's compilation database and its include folders.
    CCompileDatabase m_database;
    std::vector<CIncludeFolder> m_includeFolders;
    FileNameCase m_nFileNames = FileNameCase::Lower;
    // The style's header extension, tried before the others.
    std::string m_strHeaderExtension = ".h";
};

// The search for a class whose header will be strHeaderPath (as the run has it,
// relative to the current folder or absolute) under the style in effect: the project
// folder is the style file's, with the include folders of its compilation database
// (whose index strCacheFolder keeps, when not empty).
CBaseHeaderSearch BaseHeaderSearchFor(const COutputStyle& style, std::string_view strHeaderPath,
                                      std::string_view strStyleFolder,
                                      const std::string& strCacheFolder = {});

// The header of the base class strBase (as typed, qualified or not).
CBaseHeader FindBaseHeader(std::string_view strBase, const CBaseHeaderSearch& search);
