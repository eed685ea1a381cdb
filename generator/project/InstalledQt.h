#pragma once

#include "CompileCommands.h"

#include <vector>

// The include folders of the Qt 6 installed on this machine, for a project that has
// no compilation database to name them (one not configured yet): the headers' root
// and its module folders (QtCore, QtWidgets, ...), as system folders. Found in the
// places Qt's packages put them, without running a program; empty without Qt 6.
const std::vector<CIncludeFolder>& InstalledQtIncludeFolders();
