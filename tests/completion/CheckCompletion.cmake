# Runs the completion of lineseek-cli in SHELL (bash, zsh or fish) as a process, on command
# lines typed in a folder made here, and compares what the shell offers with what it should: the
# values of an option, folders for FOLDER, nothing for a number, TEXT (also -r's) or MASK, and,
# for "--", exactly the long options that `lineseek-cli --help` lists.
#   SHELL            bash, zsh or fish
#   SHELL_PROGRAM    the shell's program
#   PROGRAM          lineseek-cli
#   SHARE            the build tree's share folder, laid out as installed
#   HERE             this folder (the helpers complete.SHELL)
#   WORK_DIR         a scratch folder
#   BASH_COMPLETION  bash-completion's main script (bash only)
cmake_minimum_required(VERSION 3.25)

# The long options of --help: "  -s, --subfolders  ..." and "      --color[=WHEN]  ...".
execute_process(COMMAND "${PROGRAM}" --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${help}")
set(long_options "")
foreach(line IN LISTS lines)
    if(line MATCHES "^ +(-[^ ,]+, )?(--[a-z0-9-]+)")
        list(APPEND long_options "${CMAKE_MATCH_2}")
    endif()
endforeach()
list(SORT long_options)
list(LENGTH long_options count)
if(count LESS 3)
    message(FATAL_ERROR "${PROGRAM} --help lists no long options:\n${help}")
endif()

# The folder the lines are typed in: two folders and a file.
file(REMOVE_RECURSE "${WORK_DIR}")
set(here "${WORK_DIR}/here")
file(MAKE_DIRECTORY "${here}/src" "${here}/sub" "${WORK_DIR}/home")
file(WRITE "${here}/afile" "")
get_filename_component(program_dir "${PROGRAM}" DIRECTORY)

# The shell's offers for LINE, sorted, each once, without the '/' fish ends a folder with nor the
# '=' of "--color=": a list in OUT.
function(offers line out)
    if(SHELL STREQUAL "bash")
        set(command "${SHELL_PROGRAM}" --noprofile --norc "${HERE}/complete.bash"
                    "${BASH_COMPLETION}" "${SHARE}" "${line}")
    elseif(SHELL STREQUAL "zsh")
        set(command "${SHELL_PROGRAM}" -f "${HERE}/complete.zsh"
                    "${SHARE}/zsh/vendor-completions" "${line}")
    else()
        set(command "${SHELL_PROGRAM}" "${HERE}/complete.fish" "${line}")
    endif()
    # fish loads the completion of a program it finds in PATH; none of the shells may read the
    # user's own settings.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${WORK_DIR}/home"
                            "XDG_CONFIG_HOME=${WORK_DIR}/home" "XDG_DATA_HOME=${WORK_DIR}/home"
                            "XDG_DATA_DIRS=${SHARE}" "PATH=${program_dir}:$ENV{PATH}"
                            ${command}
                    WORKING_DIRECTORY "${here}" TIMEOUT 60
                    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${SHELL} failed (${rc}) on '${line}':\n${output}${error}")
    endif()
    string(REGEX REPLACE "[/=]?\n" ";" output "${output}")
    list(REMOVE_ITEM output "")
    list(REMOVE_DUPLICATES output)
    list(SORT output)
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Each case: the line, '|', what is offered (separated by ',').
set(cases
    "lineseek-cli --col|--color"
    "lineseek-cli --color=|always,auto,never"
    "lineseek-cli --color=al|always"
    "lineseek-cli --whole|--whole-words"
    "lineseek-cli -s |src,sub"
    "lineseek-cli -sj 4 s|src,sub"
    "lineseek-cli --threads |"
    "lineseek-cli -j |"
    "lineseek-cli --exclude |afile,src,sub"
    "lineseek-cli -r |"
    "lineseek-cli --replace |"
    "lineseek-cli -r X s|src,sub"
    "lineseek-cli --wri|--write"
    "lineseek-cli --undo|--undo,--undo-list"
    "lineseek-cli --undo=|"
    "lineseek-cli src |"
    "lineseek-cli -- -|"
    "lineseek-cli -s src TODO |")
set(failures "")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} line)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${case}" ${bar} -1 expected)
    string(REPLACE "," ";" expected "${expected}")
    offers("${line}" got)
    if(NOT got STREQUAL expected)
        string(APPEND failures "'${line}': offered '${got}', not '${expected}'\n")
    endif()
endforeach()
offers("lineseek-cli --" got)
if(NOT got STREQUAL long_options)
    string(APPEND failures "'lineseek-cli --': offered\n  ${got}\nwhere --help lists\n  ${long_options}\n")
endif()
if(failures)
    message(FATAL_ERROR "The ${SHELL} completion of lineseek-cli:\n${failures}")
endif()
message(STATUS "${SHELL}: ${count} long options and the values and operands complete")
