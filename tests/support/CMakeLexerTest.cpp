#include "support/CMakeLexer.h"

#include <gtest/gtest.h>

namespace
{

// The commands of a text as "name(value|value|...)@line", one after another.
std::string Commands(std::string_view strText)
{
    CCMakeFile file;
    CCMakeSyntaxError error;
    if (!ReadCMakeFile(strText, file, error))
        return "error " + std::to_string(error.m_nLine) + ": " + error.m_strReason;
    std::string str;
    for (const CCMakeCommand& command : file.m_commands)
    {
        str += command.m_strName + "(";
        for (std::size_t i = 0; i < command.m_args.size(); ++i)
        {
            const CCMakeArgument& arg = command.m_args[i];
            str += (i == 0 ? "" : "|") + std::string(arg.m_strValue);
            if (arg.m_bVariable)
                str += "{var}";
            if (arg.m_bGeneratorExpression)
                str += "{genex}";
        }
        str += ")@" + std::to_string(command.m_nLine) + " ";
    }
    return str;
}

} // namespace

TEST(CMakeLexer, ReadsTheFormsOfRealFiles)
{
    const struct
    {
        std::string_view strText;
        std::string_view strCommands;
    } cases[] = {
        {"cmake_minimum_required(VERSION 3.16)\nproject(demo CXX)\n",
         "cmake_minimum_required(VERSION|3.16)@1 project(demo|CXX)@2 "},
        // Names ignore case; blanks before the parenthesis; arguments over lines.
        {"ADD_LIBRARY (geo STATIC\n    a.cpp\n\tb.cpp\n)\n",
         "ADD_LIBRARY(geo|STATIC|a.cpp|b.cpp)@1 "},
        // Line comments, also between arguments and after the last one.
        {"# top\nadd_executable(app # the program\n  main.cpp # entry\n  # util.cpp\n)\n",
         "add_executable(app|main.cpp)@2 "},
        // Bracket comments of any level, inside and outside commands.
        {"#[[ a\nlong ]]\nadd_library(g #[==[ x ]] ]==] a.cpp)\n", "add_library(g|a.cpp)@3 "},
        // Bracket arguments keep everything; a line break right after the opening goes.
        {"set(T [=[\na ${b} ]] \"c\"]=])\n", "set(T|a ${b} ]] \"c\")@1 "},
        // Quoted arguments: escapes, a continuation, a line break in the value, ';' kept
        // escaped.
        {"message(\"a\\\"b\\n\\$c\\;d\" \"one \\\ntwo\" \"x\ny\")\n",
         "message(a\"b\n$c\\;d|one two|x\ny)@1 "},
        // Unquoted arguments: escapes, variables, generator expressions, the legacy
        // quoted part.
        {"target_sources(t PRIVATE a\\ b.cpp ${SRC} $<$<CONFIG:Debug>:d.cpp> -DA=\"b c\")",
         "target_sources(t|PRIVATE|a b.cpp|${SRC}{var}|$<$<CONFIG:Debug>:d.cpp>{genex}|-DA=\"b "
         "c\")@1 "},
        // Nested parentheses are arguments of their own.
        {"if((A OR B) AND C)\nendif()\n", "if((|A|OR|B|)|AND|C)@1 endif()@2 "},
        // CR LF line breaks: the lines are counted the same, no CR in any value.
        {"project(p)\r\nadd_library(g\r\n  a.cpp\r\n  \"b\r\nc\")\r\n",
         "project(p)@1 add_library(g|a.cpp|b\nc)@2 "},
        // A byte order mark before the first command.
        {"\xEF\xBB\xBFproject(p)\n", "project(p)@1 "},
        {"", ""},
        {"\n\n  \t\n", ""},
        // The errors, with the line where the piece began.
        {"add_library(g a.cpp\n", "error 1: command add_library has no ')' that ends it"},
        {"project(p)\nset(A \"open\n", "error 2: unterminated quoted argument"},
        {"set(A [==[ x ]=] )\n", "error 1: unterminated bracket argument"},
        {"\n#[[ x\n", "error 2: unterminated bracket comment"},
        {"project\n(p)\n", "error 1: command project has no '(' after it"},
        {"set(A \\q)\n", "error 1: invalid escape sequence \\q"},
        {"(x)\n", "error 1: unexpected character '('"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Commands(c.strText), c.strCommands) << c.strText;
}

TEST(CMakeLexer, KeepsWherePiecesAre)
{
    const std::string strText = "add_library(geo # c\r\n    \"a.cpp\"\r\n    [[b.cpp]])\r\n";
    CCMakeFile file;
    CCMakeSyntaxError error;
    ASSERT_TRUE(ReadCMakeFile(strText, file, error));
    EXPECT_TRUE(file.m_bCrLf);
    ASSERT_EQ(file.m_commands.size(), 1u);
    const CCMakeCommand& command = file.m_commands[0];
    EXPECT_EQ(strText.substr(command.m_nBegin, command.m_nClose + 1 - command.m_nBegin),
              strText.substr(0, strText.size() - 2));
    EXPECT_EQ(command.m_nEndLine, 3u);
    ASSERT_EQ(command.m_args.size(), 3u);
    EXPECT_EQ(strText.substr(command.m_args[1].m_nBegin,
                             command.m_args[1].m_nEnd - command.m_args[1].m_nBegin),
              "\"a.cpp\"");
    EXPECT_EQ(command.m_args[2].m_nKind, CMakeArgumentKind::Bracket);
    EXPECT_EQ(command.m_args[2].m_nLine, 3u);
    // A line comment ends before the CR of its line break.
    ASSERT_EQ(file.m_comments.size(), 1u);
    EXPECT_EQ(strText.substr(file.m_comments[0].m_nBegin,
                             file.m_comments[0].m_nEnd - file.m_comments[0].m_nBegin),
              "# c");
}
