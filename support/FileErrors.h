#pragma once

#include <stdexcept>
#include <string>

// The failure that ends a write of generated or saved files (running out of memory
// is std::bad_alloc).

// A file could not be created, written, flushed or moved into place.
class CFileError : public std::runtime_error
{
public:
    enum Stage
    {
        Create, // the file (or its temporary) could not be made
        Write,  // writing or flushing the content failed
        Commit, // the finished file could not replace its target
    };

    CFileError(Stage nStage, int nErrno, std::string strPath);

    Stage m_nStage;
    int m_nErrno; // errno of the failed call, 0 when the check was ours
    std::string m_strPath;
};
