#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>

// The path a file is written to when strGiven names a symbolic link: each link is
// followed (a relative one from the link's own folder) until the path names
// something else, or nothing. Throws CFileError (Create) naming strGiven when a link
// cannot be read or the links go round (ELOOP).
//
// mayFollow, when given, is asked about each link before it is followed, with the
// link's path and what lstat says of it; when it says no, the walk ends there and
// that link's path is returned.
std::string FollowLinks(const std::string& strGiven,
                        const std::function<bool(const std::string& strLink,
                                                 const struct stat& stLink)>& mayFollow = {});
