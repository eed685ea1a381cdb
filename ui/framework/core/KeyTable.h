#pragma once

#include "resources/MenuTemplate.h"

#include <QKeySequence>

// The key of a key table entry as Qt names it.
QKeySequence KeySequenceOf(const CKeyEntry& entry);
