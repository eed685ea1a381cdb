#include "generator/engine/TextWriter.h"
#include "generator/engine/ReplaceVariable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Variables of every length the name comparison treats apart (under 4 bytes, 4 to 7,
// 8 to 16, longer), each given one value; one without a value stays as it is.
const std::vector<std::string> s_variables = {"<a>",
                                              "<ab>",
                                              "<bab>",
                                              "<aabba>",
                                              "<abab>>",
                                              "<bbba>",
                                              "<aaaaaab>",
                                              "<ababababab>",
                                              "<bbbbbbbbbbbbba>",
                                              "<aaaaaaaaaaaaaab>",
                                              "<abbbbbbbbbbbbbbbbbba>",
                                              "<FileName>"};

// A variable with one byte changed: the first after '<', one in the middle or the
// last; the scan must not take it for the variable.
std::string NearMiss(const std::string& strVariable, std::size_t nWhich)
{
    std::string str = strVariable;
    const std::size_t nAt = nWhich == 0 ? 1 : nWhich == 1 ? str.size() / 2 : str.size() - 1;
    str[nAt] = str[nAt] == 'a' ? 'b' : 'a';
    return str;
}

} // namespace

// The one pass over the text gives what replacing the variables one after another and
// then giving the line feeds the style's line ends gives: for texts of variables, near
// misses, lone '<', CR, LF, CR LF and bytes from 0x80 up in every order, with both
// line ends and both encodings, after a write that may end in a CR.
TEST(StyledText, WriteTemplateAgreesWithReplacingOneVariableAfterAnother)
{
    std::vector<std::string> values;
    for (std::size_t k = 0; k < s_variables.size(); ++k)
        values.push_back(k == 3 ? std::string()
                                : "v" + std::to_string(k) + (k % 2 ? "\n" : "") +
                                      (k % 3 == 2 ? " a value longer than its name" : ""));
    std::vector<CVariableValue> variables;
    for (std::size_t k = 0; k < s_variables.size(); ++k)
        variables.push_back({s_variables[k], values[k]});
    ASSERT_TRUE(ExpandsInOnePass(variables.data(), variables.size()));

    std::mt19937 random(4711);
    const std::vector<std::string> pieces = {"\r", "\n", "\r\n", "x",    "<",
                                             ">",  ".h", " ",    "\xe9", "text of a line"};
    const std::string prefixes[] = {"", "p\r", "p\n"};
    for (const TextEncoding nEncoding : {TextEncoding::CodePage1252, TextEncoding::Utf8})
        for (const LineEnds nLineEnds : {LineEnds::CrLf, LineEnds::Lf})
            for (int nCase = 0; nCase < 3000; ++nCase)
            {
                std::string strText;
                const std::size_t nPieces = random() % 24;
                for (std::size_t n = 0; n < nPieces; ++n)
                {
                    const std::string& strVariable = s_variables[random() % s_variables.size()];
                    switch (random() % 3)
                    {
                    case 0:
                        strText += strVariable;
                        break;
                    case 1:
                        strText += NearMiss(strVariable, random() % 3);
                        break;
                    default:
                        strText += pieces[random() % pieces.size()];
                    }
                }
                // A variable cut short at the end of the text.
                if (random() % 4 == 0)
                {
                    const std::string& strVariable = s_variables[random() % s_variables.size()];
                    strText += strVariable.substr(0, strVariable.size() - 1);
                }

                std::string strReplaced = strText;
                for (std::size_t k = 0; k < s_variables.size(); ++k)
                    ReplaceVariable(strReplaced, s_variables[k], values[k]);
                // The values are ASCII: as the text, they take the encoding's form alike.
                const std::string& strPrefix = prefixes[random() % std::size(prefixes)];
                CStyledText expected(nLineEnds, nEncoding);
                expected.Write(strPrefix + strReplaced);

                CStyledText written(nLineEnds, nEncoding);
                written.Write(strPrefix);
                written.WriteTemplate(strText, variables.data(), variables.size());
                ASSERT_EQ(written.Bytes(), expected.Bytes())
                    << "text \"" << strText << "\" after \"" << strPrefix << "\" with "
                    << (nLineEnds == LineEnds::CrLf ? "CR LF" : "LF") << " line ends in "
                    << (nEncoding == TextEncoding::Utf8 ? "UTF-8" : "code page 1252");
            }
}
