# The Debian package, made by `cpack -G DEB` in a configured build tree from what
# `cmake --install` puts under /usr. Included from packaging/CMakeLists.txt.
set(CPACK_PACKAGE_NAME halvern)
set(CPACK_PACKAGE_VENDOR "The C++ Halvern authors")
set(CPACK_PACKAGE_CONTACT "C++ Halvern developers <developers@halvern.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes the skeleton of a new C++ class")
set(CPACK_PACKAGE_DESCRIPTION
    "C++ Halvern writes the skeleton of a new C++ class as two files, a header and
an implementation file: the declarations and empty definitions of the member
sections you choose, typedefs for the class and its base class, and optional
run-time class support with a message map. The texts at the top of both files
come from header templates kept as small documents, with placeholders for the
class name, the file name, the date and the version.
")
if(TARGET halvern)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "
The package holds the Qt desktop program, halvern, and halvern-gen, which
writes the same files from the command line.")
else()
  string(APPEND CPACK_PACKAGE_DESCRIPTION "
This build holds halvern-gen, which writes the files from the command line,
without the Qt desktop program.")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The edit boxes show a lone CR or LF as its control picture (U+240D, U+240A), which
# the usual desktop fonts lack; libclang reads a base class's virtual functions for
# --override and the Preview; clang-format formats the files of a style with
# format = clang-format.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola, libclang1-14, clang-format")
# The scripts refresh the icon cache and the desktop-entry database.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
