// Qt's options that halvern lets through before Qt starts: those of Qt's GUI and
// widgets must be the ones QApplication takes out of the arguments, so that the list
// follows Qt; the X11 plugin's are not among them (that plugin reads its own).
#include "app/InfoOptions.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Whether QApplication on the offscreen platform takes -NAME (and its value) out of
// the arguments.
bool QtTakes(const CQtOption& option)
{
    std::vector<std::string> args = {"halvern", "-platform", "offscreen",
                                     "-" + std::string(option.m_strName)};
    if (option.m_strName == "qmljsdebugger")
        args.back() += "=port:1";
    if (option.m_bValue)
        args.push_back(option.m_strName == "style" ? "fusion" : "/nonexistent");
    args.push_back("document.tpl");
    std::vector<char*> argv;
    for (std::string& str : args)
        argv.push_back(str.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    QApplication app(argc, argv.data());
    return argc == 2 && std::string(argv[1]) == "document.tpl";
}

} // namespace

TEST(QtOptions, ThoseOfQtsGuiAreTheOnesQtTakes)
{
    for (const CQtOption& option : QtOptions())
    {
        if (option.m_strName == "platform")
            continue; // every row gives it
        EXPECT_EQ(QtTakes(option), !option.m_bPlugin) << option.m_strName;
    }
}
