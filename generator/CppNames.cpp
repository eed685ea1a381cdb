#include "CppNames.h"

#include "support/Ascii.h"

bool IsCppName(std::string_view strName)
{
    if (strName.empty())
        return false;
    for (std::size_t i = 0; i < strName.size(); ++i)
    {
        if (!(i == 0 ? IsIdentifierStart(strName[i]) : IsIdentifierChar(strName[i])))
            return false;
    }
    return !IsCppKeyword(strName);
}
