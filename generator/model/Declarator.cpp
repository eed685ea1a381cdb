/*
 * Places a declared name into a type spelled without one. Declarator first tidies the type's
 * blanks, then asks DeclaratorNameAt for the position, splits the text there and joins the halves
 * around the name. DeclaratorNameAt steps over bracketed parts with Closing, and where IsGrouping
 * finds a pointer or reference inside parentheses it calls itself on their inside.
 */
#include "Declarator.h"

#include "support/Ascii.h"

namespace
{

// The index of the parenthesis or bracket that closes the one at nOpen, or the end.
std::size_t Closing(std::string_view str, std::size_t nOpen)
{
    int nDepth = 0;
    for (std::size_t n = nOpen; n < str.size(); ++n)
    {
        // The three kinds of bracket share one depth and are not told apart, so the count relies
        // on balanced text.
        if (str[n] == '(' || str[n] == '[' || str[n] == '<')
            ++nDepth;
        else if ((str[n] == ')' || str[n] == ']' || str[n] == '>') && --nDepth == 0)
            return n;
    }
    return str.size();
}

// Whether the text inside parentheses declares a pointer, reference or member pointer
// ("*", "&", "Shape::*"), rather than being a function's parameters.
bool IsGrouping(std::string_view strInside)
{
    std::size_t n = strInside.find_first_not_of(' ');
    if (n == std::string_view::npos)
        return false;
    if (strInside[n] == '*' || strInside[n] == '&' || strInside[n] == '^')
        return true;
    const std::size_t nMember = strInside.find("::*");
    if (nMember == std::string_view::npos)
        return false;
    // A '(' in front of "::*" puts the member pointer inside a parameter: the text "void
    // (Shape::*)(int)" is a parameter list, no grouping.
    for (; n < nMember; ++n)
    {
        const char c = strInside[n];
        if (!IsIdentifierChar(c) && c != ':' && c != '<' && c != '>' && c != ',' && c != ' ')
            return false;
    }
    return true;
}

} // namespace

std::size_t DeclaratorNameAt(std::string_view strType)
{
    int nAngles = 0;
    for (std::size_t n = 0; n < strType.size(); ++n)
    {
        const char c = strType[n];
        if (c == '<')
            ++nAngles;
        else if (c == '>' && nAngles > 0)
            --nAngles;
        // Parentheses and bounds inside template arguments, as in "std::function<void (int)>", are
        // no place for the name.
        if (nAngles > 0)
            continue;
        if (c == '[')
            return n;
        if (c != '(')
            continue;
        const std::size_t nClose = Closing(strType, n);
        // decltype(...), __attribute__((...)): part of the type's name.
        if (n > 0 && IsIdentifierChar(strType[n - 1]))
        {
            // The loop's ++n then goes on behind the closing parenthesis. The blank in "void
            // (int)" is what keeps a parameter list out of this branch.
            n = nClose;
            continue;
        }
        const std::string_view strInside = strType.substr(n + 1, nClose - n - 1);
        // For "int (*())(int)" n is 4 and the inside "*()" gives 1, so the name goes in at 6: "int
        // (*make())(int)".
        if (IsGrouping(strInside))
            return n + 1 + DeclaratorNameAt(strInside);
        return n;
    }
    return strType.size();
}

std::string Declarator(std::string_view strType, std::string_view strName, Blanks nBlanks)
{
    // The modern members' blanks: none before "*" and "&".
    std::string strTidy;
    for (std::size_t n = 0; n < strType.size(); ++n)
        if (nBlanks == Blanks::AsWritten || !(strType[n] == ' ' && n + 1 < strType.size() &&
                                              (strType[n + 1] == '*' || strType[n + 1] == '&')))
            strTidy += strType[n];
    while (strTidy.ends_with(' '))
        strTidy.pop_back();
    if (strName.empty())
        return strTidy;

    // Measured on the tidied text, since each dropped blank shifts the positions behind it.
    const std::size_t nAt = DeclaratorNameAt(strTidy);
    std::string strLeft = strTidy.substr(0, nAt);
    const std::string strRight = strTidy.substr(nAt);
    while (strLeft.ends_with(' '))
        strLeft.pop_back();
    std::string strGap;
    if (strLeft.empty() || strLeft.ends_with('(') || strLeft.ends_with("::*"))
        strGap = "";
    else if (strLeft.ends_with('*') || strLeft.ends_with('&') || strLeft.ends_with('^'))
        strGap = strRight.starts_with(')') || nBlanks == Blanks::AsWritten
                     ? ""
                     : " "; // "(*name)" but "char* name"
    else
        strGap = " ";
    return strLeft + strGap + std::string(strName) + strRight;
}
