#pragma once

// The framework's own numbers: the standard ones it shares with a program's resources
// (resources/StandardIds.h: the buttons every dialog knows, the standard commands and
// status-bar panes), and the ids of the framework's texts (FrameworkStrings.def).
// A program's own ids stay with the program and keep clear of these.

#include "resources/StandardIds.h"

// The framework's texts (ResString finds them after the program's own).
enum FrameworkStringId : unsigned
{
#define FRAMEWORK_STRING(symbol, id, text) symbol = id,
#include "FrameworkStrings.def"
#undef FRAMEWORK_STRING
};
