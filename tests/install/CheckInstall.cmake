# Installs the build in BUILD_DIR into a fresh PREFIX and checks what landed there.
#   FILES     paths under PREFIX that must be files, separated by '|'
#   PROGRAMS  paths under PREFIX that must be programs that the owner can run, the same way
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --config "${CONFIG}"
                        --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

set(failures "")
foreach(path IN LISTS FILES PROGRAMS)
    if(NOT EXISTS "${PREFIX}/${path}" OR IS_DIRECTORY "${PREFIX}/${path}")
        string(APPEND failures "missing: ${path}\n")
    endif()
endforeach()
foreach(path IN LISTS PROGRAMS)
    if(EXISTS "${PREFIX}/${path}")
        # The owner's execute bit, from the `ls -l` style permissions.
        execute_process(COMMAND stat -c %A "${PREFIX}/${path}" OUTPUT_VARIABLE mode
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT mode MATCHES "^...x")
            string(APPEND failures "not executable (${mode}): ${path}\n")
        endif()
    endif()
endforeach()

# The desktop entry starts the installed program and names the installed icon.
foreach(path IN LISTS FILES)
    if(path MATCHES "\\.desktop$" AND EXISTS "${PREFIX}/${path}")
        file(READ "${PREFIX}/${path}" entry)
        foreach(key "\\[Desktop Entry\\]" "Type=Application" "Exec=lineseek( [^\n]*)?"
                    "Icon=lineseek" "Name=[^\n]+")
            if(NOT entry MATCHES "(^|\n)${key}(\n|$)")
                string(APPEND failures "${path}: no line ${key}\n")
            endif()
        endforeach()
    endif()
    if(path MATCHES "\\.svg$" AND EXISTS "${PREFIX}/${path}")
        file(READ "${PREFIX}/${path}" svg)
        if(NOT svg MATCHES "<svg[ \n]")
            string(APPEND failures "${path}: not an SVG picture\n")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "Installed tree in ${PREFIX} is incomplete:\n${failures}")
endif()
