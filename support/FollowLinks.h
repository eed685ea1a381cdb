#pragma once

#include <string>

// The path a file is written to when strGiven names a symbolic link: each link is
// followed (a relative one from the link's own folder) until the path names
// something else, or nothing. Throws CFileError (Create) naming strGiven when a link
// cannot be read or the links go round (ELOOP).
std::string FollowLinks(const std::string& strGiven);
