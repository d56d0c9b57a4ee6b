# Makes the Debian package of the build in BUILD_DIR with cpack, in a fresh WORK_DIR, and
# checks it: its name, its version (VERSION), its dependencies, its file list, the desktop
# entry and metainfo as the desktop's own validators see them, and that its lineseek-cli
# runs.
#   FILES     paths under the install prefix that must be files, separated by '|'
#   PROGRAMS  paths under the install prefix that must be programs, the same way
#   GUI       whether the build holds the window program
#   LANGUAGES the shipped translations, separated by '|'
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" LANGUAGES "${LANGUAGES}")
set(failures "")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${rc}):\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(bin "${CMAKE_COMMAND}" DIRECTORY)
run("${bin}/cpack" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}")
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages in ${WORK_DIR}: ${debs}")
endif()
message(STATUS "Package: ${debs}")

# The control fields.
run(dpkg-deb --field "${debs}" Package Version Depends)
message(STATUS "Control fields:\n${out}")
if(NOT out MATCHES "(^|\n)Package: lineseek\n")
    string(APPEND failures "the package is not named lineseek\n")
endif()
if(NOT out MATCHES "(^|\n)Version: ${VERSION}\n")
    string(APPEND failures "the package's version is not ${VERSION}\n")
endif()
# dpkg-shlibdeps names the C library and xxHash (the replace's hashes) for every program, and Qt
# for the window.
set(needed libc6 libstdc\\+\\+6 libxxhash0)
if(GUI)
    list(APPEND needed libqt6widgets6 libqt6svg6)
endif()
foreach(name IN LISTS needed)
    if(NOT out MATCHES "Depends:[^\n]*[ ,]${name} \\(>= [^)]+\\)")
        string(APPEND failures "no versioned dependency on ${name}\n")
    endif()
endforeach()

# The file list: everything the install puts under the prefix, under /usr.
run(dpkg-deb --contents "${debs}")
message(STATUS "Contents:\n${out}")
foreach(path IN LISTS FILES PROGRAMS)
    if(NOT out MATCHES " \\./usr/${path}\n")
        string(APPEND failures "not in the package: /usr/${path}\n")
    endif()
endforeach()
foreach(path IN LISTS PROGRAMS)
    if(NOT out MATCHES "(^|\n)-rwxr-xr-x [^\n]* \\./usr/${path}\n")
        string(APPEND failures "not a program for everyone (rwxr-xr-x): /usr/${path}\n")
    endif()
endforeach()

set(root "${WORK_DIR}/root")
run(dpkg-deb -x "${debs}" "${root}")

# The desktop's validators accept the desktop entry and the metainfo.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
foreach(path IN LISTS FILES)
    set(file "${root}/usr/${path}")
    if(NOT EXISTS "${file}")
        continue() # told above: not in the package
    endif()
    if(path MATCHES "\\.desktop$")
        if(NOT DESKTOP_FILE_VALIDATE)
            message(FATAL_ERROR "desktop-file-validate is needed (desktop-file-utils)")
        endif()
        execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${file}" RESULT_VARIABLE rc
                        OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
            string(APPEND failures "desktop-file-validate ${path}:\n${out}${err}\n")
        endif()
        # A file manager offers it on a folder, which it gets as its argument; its actions open
        # a new window and search a folder; its texts speak every shipped language.
        file(READ "${file}" entry)
        foreach(key "Exec=lineseek %f" "MimeType=inode/directory;" "Icon=lineseek"
                    "Actions=new-window;search-folder;")
            if(NOT entry MATCHES "(^|\n)${key}(\n|$)")
                string(APPEND failures "${path}: no line ${key}\n")
            endif()
        endforeach()
        foreach(language IN LISTS LANGUAGES)
            foreach(key GenericName Comment Keywords)
                if(NOT entry MATCHES "(^|\n)${key}\\[${language}\\]=[^\n]+")
                    string(APPEND failures "${path}: no ${key} in ${language}\n")
                endif()
            endforeach()
        endforeach()
        foreach(action "new-window\\]\nName=New Window\n([^\n]*\n)*Exec=lineseek"
                       "search-folder\\]\nName=Search in Folder\n([^\n]*\n)*Exec=lineseek %f")
            if(NOT entry MATCHES "\n\\[Desktop Action ${action}(\n|$)")
                string(APPEND failures "${path}: no action ${action}\n")
            endif()
        endforeach()
    elseif(path MATCHES "\\.metainfo\\.xml$")
        if(NOT APPSTREAMCLI)
            message(FATAL_ERROR "appstreamcli is needed (appstream)")
        endif()
        execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${file}" RESULT_VARIABLE rc
                        OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT rc EQUAL 0)
            string(APPEND failures "appstreamcli validate ${path}:\n${out}${err}\n")
        endif()
        # The newest release is the package's version; a screenshot; the summary in every
        # shipped language.
        file(READ "${file}" metainfo)
        if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"${VERSION}\" date=\"[0-9-]+\">")
            string(APPEND failures "${path}: the newest release is not ${VERSION}\n")
        endif()
        if(NOT metainfo MATCHES "<screenshot type=\"default\">[^<]*<caption>[^<]+</caption>[^<]*<image[^>]*>https://[^<]+\\.png</image>")
            string(APPEND failures "${path}: no screenshot\n")
        endif()
        foreach(language IN LISTS LANGUAGES)
            if(NOT metainfo MATCHES "<summary xml:lang=\"${language}\">[^<]+</summary>")
                string(APPEND failures "${path}: no summary in ${language}\n")
            endif()
        endforeach()
    elseif(path MATCHES "/icons/hicolor/([0-9]+)x([0-9]+)/apps/[^/]+\\.png$")
        # A PNG picture of its folder's size: the signature, then IHDR's width and height.
        math(EXPR size "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
        string(REGEX REPLACE "^0x" "" size "${size}")
        string(LENGTH "${size}" digits)
        math(EXPR pad "8 - ${digits}")
        string(REPEAT "0" ${pad} zeros)
        file(READ "${file}" header LIMIT 24 HEX)
        if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${zeros}${size}${zeros}${size}")
            string(APPEND failures "${path}: not a PNG of ${CMAKE_MATCH_1} pixels (${header})\n")
        endif()
    elseif(path MATCHES "\\.qm$")
        # A compiled translation: Qt's magic number first.
        file(READ "${file}" header LIMIT 16 HEX)
        file(SIZE "${file}" bytes)
        if(NOT header STREQUAL "3cb86418caef9c95cd211cbf60a1bddd" OR bytes LESS 1000)
            string(APPEND failures "${path}: not a translation (${header}, ${bytes} bytes)\n")
        endif()
    elseif(path MATCHES "/bash-completion/completions/lineseek-cli$")
        # Where bash-completion loads completions from.
        execute_process(COMMAND pkg-config --variable=completionsdir bash-completion
                        OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT "/usr/${path}" STREQUAL "${folder}/lineseek-cli")
            string(APPEND failures "/usr/${path}: bash-completion looks in '${folder}'\n")
        endif()
    elseif(path MATCHES "/fish/vendor_completions\\.d/lineseek-cli\\.fish$")
        execute_process(COMMAND pkg-config --variable=completionsdir fish
                        OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT "/usr/${path}" STREQUAL "${folder}/lineseek-cli.fish")
            string(APPEND failures "/usr/${path}: fish looks in '${folder}'\n")
        endif()
    elseif(path MATCHES "/_lineseek-cli$")
        # A folder of the system's zsh's fpath.
        get_filename_component(folder "/usr/${path}" DIRECTORY)
        execute_process(COMMAND zsh -fc "print -l -- \$fpath" OUTPUT_VARIABLE fpath
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0 OR NOT fpath MATCHES "(^|\n)${folder}\n")
            string(APPEND failures "/usr/${path}: not in zsh's fpath:\n${fpath}\n")
        endif()
    elseif(path MATCHES "/doc/lineseek/copyright$")
        # Debian's machine-readable copyright format, the programs' own licence first.
        file(READ "${file}" copyright)
        if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n"
           OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: 2026 the Lineseek developers\nLicense: MIT\n")
            string(APPEND failures "${path}: not a copyright file of the MIT-licensed program\n")
        endif()
    elseif(path MATCHES "/man1/[^/]+\\.1\\.gz$")
        # A compressed page whose first request names the page.
        execute_process(COMMAND gzip -dc "${file}" OUTPUT_VARIABLE page RESULT_VARIABLE rc)
        get_filename_component(name "${path}" NAME)
        string(REGEX REPLACE "\\.1\\.gz$" "" name "${name}")
        if(NOT rc EQUAL 0 OR NOT page MATCHES "\n\\.TH \"${name}\" \"1\"")
            string(APPEND failures "${path}: not the manual page of ${name}\n")
        endif()
    endif()
endforeach()

# The packaged command-line program runs and tells the project's version.
execute_process(COMMAND "${root}/usr/bin/lineseek-cli" --version RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^lineseek-cli ${VERSION}\n")
    string(APPEND failures "usr/bin/lineseek-cli --version: exit ${rc}, '${out}${err}'\n")
endif()

if(failures)
    message(FATAL_ERROR "The package ${debs} is not as it should be:\n${failures}")
endif()
