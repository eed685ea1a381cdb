// halvern-gen-completion TEMPLATE OUTPUT: writes the bash completion of halvern-gen
// made from TEMPLATE and the table of options. Runs at build time only.

#include "CompletionScript.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: halvern-gen-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
    {
        std::cerr << "halvern-gen-completion: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << CompletionScript(text.str());
    out.close();
    if (!out)
    {
        std::cerr << "halvern-gen-completion: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
