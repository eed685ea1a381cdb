# The Debian package, made by `cpack -G DEB` in a configured build tree from what
# `cmake --install` puts under /usr. Included from packaging/CMakeLists.txt.
set(CPACK_PACKAGE_NAME halvern)
set(CPACK_PACKAGE_VENDOR "The C++ Halvern authors")
set(CPACK_PACKAGE_CONTACT "C++ Halvern developers <developers@halvern.org>")
# Each package's description starts with its own summary line. CPack puts the
# summary of the whole before each package's description unless it is CPack's own
# default, which it is here for that reason.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(halvern_description
    "C++ Halvern writes the skeleton of a new C++ class as two files, a header and
an implementation file: the declarations and empty definitions of the member
sections you choose, typedefs for the class and its base class, and optional
run-time class support with a message map. The texts at the top of both files
come from header templates kept as small documents, with placeholders for the
class name, the file name, the date and the version.
")
set(CPACK_PACKAGE_DESCRIPTION "${halvern_description}")

# One package for each component: halvern-gen, the command, needs no Qt;
# halvern, the desktop program, depends on it at the same version.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL gen)
set(CPACK_DEBIAN_GEN_PACKAGE_NAME halvern-gen)
set(CPACK_DEBIAN_GEN_DESCRIPTION "writes the skeleton of a new C++ class from the command line
${halvern_description}
This package holds halvern-gen, which writes the files from the command line
or for an editor (its --json output), without the Qt desktop program.")
# libclang reads a base class's virtual functions for --override; clang-format
# formats the files of a style with format = clang-format.
set(CPACK_DEBIAN_GEN_PACKAGE_RECOMMENDS "libclang1-14, clang-format")
if(TARGET halvern)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME halvern)
  set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "writes the skeleton of a new C++ class
${halvern_description}
This package holds the Qt desktop program, halvern; halvern-gen writes the same
files from the command line.")
  set(CPACK_COMPONENT_DESKTOP_DEPENDS gen)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  # The edit boxes show a lone CR or LF as its control picture (U+240D, U+240A),
  # which the usual desktop fonts lack; libclang serves the Preview's virtual
  # functions.
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "fonts-symbola, libclang1-14, clang-format")
  # The scripts refresh the icon cache and the desktop-entry database.
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_CONTROL_EXTRA
      ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
