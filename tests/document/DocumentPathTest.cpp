// The one clean, absolute form of a document's path.

#include "document/DocumentPath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(DocumentPathTest, MadeAbsoluteAndCleanWithItsCaseKept)
{
    struct
    {
        std::string strPath;
        std::string strClean;
    } const cases[] = {
        {"/Work/A.TPL", "/Work/A.TPL"},
        {"Doc", "/Home/Me/Doc"},
        {"./Sub/../Doc", "/Home/Me/Doc"},
        {"../Other/doc", "/Home/Other/doc"},
        {"//Work///Mixed/./Case//", "/Work/Mixed/Case"},
        {"/../../x", "/x"},
        {"/", "/"},
        {".", "/Home/Me"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        EXPECT_EQ(CleanDocumentPath(c.strPath, "/Home/Me"), c.strClean);
    }
}

TEST(DocumentPathTest, StepBackOutOfALinkLeavesItsTarget)
{
    // dir/link points to dir/deep/inner, so dir/link/../doc is dir/deep/doc.
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "deep/inner");
    std::filesystem::create_directory_symlink("deep/inner", dir.Path() / "link");
    const std::string strReal = std::filesystem::canonical(dir.Path()).string();
    EXPECT_EQ(CleanDocumentPath(dir / "link/../doc", "/"), strReal + "/deep/doc");
    // A link that is not climbed out of stays as it was named.
    EXPECT_EQ(CleanDocumentPath(dir / "link/./doc", "/"), (dir / "link/doc"));
}
