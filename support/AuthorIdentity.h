#pragma once

#include <string>
#include <string_view>

// Who writes a class, for the <Author> and <Email> of a style's texts, found as
// version control finds its author: the environment (GIT_AUTHOR_NAME,
// GIT_AUTHOR_EMAIL), else the git configuration that holds for strFolder
// (user.name, user.email), else the account: its full name and the login, or EMAIL
// and login@host for the address. UTF-8; empty only when nothing at all is known.
// The git configuration is asked once a few seconds for a folder, so that the
// desktop's Preview, which builds a run at every key, does not start git each time.
struct CAuthorIdentity
{
    std::string m_strName;
    std::string m_strEmail;
};

CAuthorIdentity FindAuthorIdentity(std::string_view strFolder);
