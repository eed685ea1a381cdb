/*
 * Condenses a stat result into a comparable value.
 */
#include "FileStamp.h"

#include <sys/stat.h>

CFileStamp FileStampOf(const std::string& strPath)
{
    CFileStamp stamp;
    struct stat st;
    // Every failure of stat ends here, so two unreachable files have equal stamps.
    if (::stat(strPath.c_str(), &st) != 0)
        return stamp;
    stamp.m_bExists = true;
    stamp.m_nDevice = st.st_dev;
    stamp.m_nInode = st.st_ino;
    stamp.m_nSize = st.st_size;
    stamp.m_nModifiedSeconds = st.st_mtim.tv_sec;
    stamp.m_nModifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}
