#pragma once

#include <functional>
#include <string>
#include <string_view>

// What a run knows of the new class's base class: the header that declares it, how
// the class's header includes it, and the traits the generated members depend on
// (whether it is a Qt object, whether its destructor is virtual, whether it can be
// copied and default-constructed). The project layer finds them
// (generator/project/BaseHeader.h, BaseClassTraits.h); the engine writes from them.

enum class BaseHeaderSource
{
    None, // not found
    Standard,
    Qt,
    Project,
};

struct CBaseHeader
{
    BaseHeaderSource m_nSource = BaseHeaderSource::None;
    // The file found, absolute and clean; empty for a standard header.
    std::string m_strPath;
    // What follows "#include ": <stdexcept>, <QObject>, "geo/shape.hpp".
    std::string m_strInclude;

    bool Found() const { return m_nSource != BaseHeaderSource::None; }
    bool operator==(const CBaseHeader&) const = default;
};

enum class QtParent
{
    None,    // no QObject class
    QObject, // a QObject class whose constructor takes a QObject* parent
    QWidget, // a widget or layout, whose constructor takes a QWidget* parent
};

enum class Knowledge
{
    Unknown,
    Yes,
    No,
};

struct CBaseClassTraits
{
    QtParent m_nQtParent = QtParent::None;
    Knowledge m_nVirtualDestructor = Knowledge::Unknown;
    bool m_bCopyDeleted = false;          // known not to be copyable
    bool m_bNoDefaultConstructor = false; // known to need constructor arguments

    bool operator==(const CBaseClassTraits&) const = default;
};

// The base class of a run: its header and its traits.
struct CBaseClassInfo
{
    CBaseHeader m_header;
    CBaseClassTraits m_traits;
    // Finds the header of another class where the base's was looked for: the headers
    // of the classes its overrides need and of the project's classes among a template
    // base's arguments. Empty: none is found.
    std::function<CBaseHeader(std::string_view strClass)> m_fnFindHeader;

    CBaseHeader FindHeader(std::string_view strClass) const
    {
        return m_fnFindHeader ? m_fnFindHeader(strClass) : CBaseHeader();
    }
};
