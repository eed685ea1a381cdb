// Every desktop test process keeps its state (the recovery copies of unsaved
// documents) in a folder of its own, removed at its end: a start in one test must
// never be offered what another test, a killed run or the user left unsaved. A test
// may still point XDG_STATE_HOME elsewhere.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{

struct CPrivateStateHome
{
    std::string m_strFolder;

    CPrivateStateHome()
    {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "halvern-ui-state-XXXXXX").string();
        if (::mkdtemp(strTemplate.data()))
        {
            m_strFolder = strTemplate;
            ::setenv("XDG_STATE_HOME", m_strFolder.c_str(), 1);
        }
    }
    ~CPrivateStateHome()
    {
        std::error_code error;
        if (!m_strFolder.empty())
            std::filesystem::remove_all(m_strFolder, error);
    }
};

const CPrivateStateHome s_stateHome;

} // namespace
