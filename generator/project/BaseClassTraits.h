#pragma once

#include "BaseHeader.h"

#include <string_view>

// What the generated class needs to know of its base class to declare members that
// compile: whether it is a Qt object (and the parent its constructor takes), whether
// its destructor is virtual, and whether it can be copied and default-constructed.
// Taken from tables of the standard library's and Qt's classes, and for a class of the
// project from a look at its header's text.

// The traits of base class strBase, whose header is header.
CBaseClassTraits BaseClassTraits(std::string_view strBase, const CBaseHeader& header);

// The traits a header's text tells of its class strClass: a Qt widget or QObject
// class among the class's bases or Q_OBJECT in the text, a virtual destructor, a
// deleted copy constructor (or Qt's macro for it).
CBaseClassTraits ClassTraitsInHeader(std::string_view strClass, std::string_view strText);
