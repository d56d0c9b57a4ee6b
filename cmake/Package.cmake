# `cpack -G DEB` in a build folder makes the Debian package `lineseek` of what that build
# installs: its version is the project's, its dependencies are found by dpkg-shlibdeps from
# the programs' shared libraries. Make it from a release build.
set(CPACK_PACKAGE_NAME lineseek)
set(CPACK_PACKAGE_VENDOR "Lineseek developers")
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "Lineseek developers")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find a piece of text in the files of a folder")
# The extended description, in lines of a width that package tools show as they stand.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Lineseek lists every line that holds a piece of text in the files of a folder"
       "and its subfolders, with its line number, and opens a listed line in a viewer"
       "at that line."
       "The package holds the desktop program, lineseek, and its command-line twin,"
       "lineseek-cli, which prints the same results for scripts and terminals.")
# Every Debian package carries its copyright file (machine-readable format 1.0): the program's
# licence and those of the libraries it links.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lineseek)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's icons are drawn by Qt's SVG plugins, which the program loads at run time, so
# dpkg-shlibdeps cannot see them.
if(LINESEEK_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
    # Qt's own translations, which the window loads beside its own so that Qt's dialogs and
    # boxes speak the user's language too; without them those stay English.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
endif()
include(CPack)
