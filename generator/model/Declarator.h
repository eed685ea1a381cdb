#pragma once

#include <string>
#include <string_view>

// C++ writes a declared name inside its type, not after it: a pointer to a function
// is "void (*deleter)(int)", an array "int names[4]", a function returning a pointer
// to a function "int (*make())(int)". These place a name into a type spelled without
// one, as a compiler prints a type ("void (*)(int)", "const char *[]").

// Where the name goes in strType: before the parameters of a function type or the
// bounds of an array, inside the parentheses of a pointer to either, else at the end.
std::size_t DeclaratorNameAt(std::string_view strType);

// strType with strName in its place, blanks as the modern members write them:
// "const Shape& other", "const char* names[]", "void (*deleter)(int)",
// "int Shape::*pm". strName may be a whole declarator ("make() const"); empty, the
// type alone. Untidy, the type keeps its own blanks and the name follows a "*" or "&"
// at once, as a compiler prints it: "const Shape &other".
enum class Blanks
{
    Tidy,
    AsWritten,
};
std::string Declarator(std::string_view strType, std::string_view strName,
                       Blanks nBlanks = Blanks::Tidy);
