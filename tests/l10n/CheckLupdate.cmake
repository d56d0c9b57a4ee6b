# Runs lupdate over the window's sources into copies of the .ts files, as a translator would
# before translating, and fails when it leaves any message unfinished (a text with no
# translation, a new or changed text), vanished or obsolete (a translation of a text the sources
# no longer have).
#   LUPDATE       Qt's lupdate
#   INCLUDE       the folder the sources' includes start from
#   SOURCES       the folders lupdate reads, separated by ';'
#   TRANSLATIONS  the .ts files, separated by ';'
#   WORK_DIR      a scratch folder
cmake_minimum_required(VERSION 3.25)

if(NOT TRANSLATIONS OR NOT SOURCES)
    message(FATAL_ERROR "No translations or no sources given")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures "")
foreach(source IN LISTS TRANSLATIONS)
    get_filename_component(name "${source}" NAME)
    set(copy "${WORK_DIR}/${name}")
    file(COPY_FILE "${source}" "${copy}")
    execute_process(COMMAND "${LUPDATE}" -locations none -I "${INCLUDE}" ${SOURCES} -ts "${copy}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name} (${rc}):\n${out}${err}")
    endif()
    file(READ "${copy}" ts)
    # Each message, with its source, whose translation is marked.
    string(REGEX MATCHALL "<source>[^<]*</source>[^<]*<translation type=\"(unfinished|vanished|obsolete)\""
           marked "${ts}")
    foreach(message IN LISTS marked)
        string(REGEX REPLACE "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$" "\\2: \\1" message
               "${message}")
        string(APPEND failures "${name}: ${message}\n")
    endforeach()
    if(NOT ts MATCHES "<message")
        string(APPEND failures "${name}: no message at all\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "Translations not up to date with the sources (run the update_translations "
                        "target, then translate):\n${failures}")
endif()
message(STATUS "Every text of the sources is translated in: ${TRANSLATIONS}")
