#pragma once

#include "CompileCommands.h"
#include "generator/model/OutputStyle.h"

#include <string>
#include <string_view>
#include <vector>

// The C++ standard a project builds with, for output that compiles there: what its
// compilation database's command gives with -std=, else what its CMakeLists.txt sets
// (CMAKE_CXX_STANDARD, cxx_std_NN).

// "c++17" of -std=c++17, -std=gnu++1z or /std:c++17 among flags; empty for none.
std::string StandardOfFlags(const std::vector<std::string>& flags);

// The standard of the project in strProjectFolder for a header at strHeaderPath,
// c++17 where neither the database nor the CMakeLists.txt says one.
CppStandard ProjectStandard(const CCompileDatabase& database, std::string_view strHeaderPath,
                            const std::string& strProjectFolder);
