# The targets check passes on a copy of the project's presets, their reader
# and the scripts, and fails, saying why, on each fault planted into a copy:
# a preset without its build and test presets, an unknown role, a setup
# script that does not exist, a script that misses a target or lists one
# that the presets do not have (both planted into every script with a
# --list), and a list of targets of a script's own.
#   cmake -DPROJECT_SOURCE=<folder> -DWORK_DIR=<folder> -P check_targets_selftest.cmake
cmake_minimum_required(VERSION 3.25)
include(${PROJECT_SOURCE}/tests/package/run.cmake)
include(${PROJECT_SOURCE}/cmake/targets.cmake)
make_fresh_work_dir()

set(judged "")
foreach(entry IN LISTS KELVRA_TARGET_SCRIPTS)
    string(REGEX REPLACE "=.*$" "" script "${entry}")
    list(APPEND judged ${script})
endforeach()
if(NOT judged)
    message(FATAL_ERROR "cmake/targets.cmake names no script that iterates targets")
endif()
file(GLOB scripts RELATIVE ${PROJECT_SOURCE} ${PROJECT_SOURCE}/scripts/*.sh)
set(copied CMakePresets.json cmake/targets.cmake ${scripts})

# A copy of the files in WORK_DIR/<name>, checked: the check's exit code
# and what it said in result and output.
function(check_copy name edit_file from to)
    set(copy ${WORK_DIR}/${name})
    foreach(path IN LISTS copied)
        get_filename_component(folder ${copy}/${path} DIRECTORY)
        file(COPY ${PROJECT_SOURCE}/${path} DESTINATION ${folder})
    endforeach()
    if(edit_file)
        file(READ ${copy}/${edit_file} text)
        string(FIND "${text}" "${from}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${name}: ${edit_file} has no \"${from}\" to plant the fault in")
        endif()
        string(REPLACE "${from}" "${to}" text "${text}")
        file(WRITE ${copy}/${edit_file} "${text}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DPROJECT_SOURCE=${copy} -P ${CMAKE_CURRENT_LIST_DIR}/check_targets.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(result ${result} PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
endfunction()

# The copy with FILE's text FROM replaced by TO (FROM must be there) fails
# the check, which names EXPECTED.
function(planted name file from to expected)
    check_copy(${name} ${file} "${from}" "${to}")
    if(result EQUAL 0)
        message(FATAL_ERROR "${name}: the check passes with the fault planted:\n${output}")
    endif()
    string(FIND "${output}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${name}: the check fails, but not by \"${expected}\":\n${output}")
    endif()
    message(STATUS "${name}: fails by \"${expected}\"")
endfunction()

check_copy(as_it_is "" "" "")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the check fails on a copy of the project as it is:\n${output}")
endif()
planted(a_preset_alone CMakePresets.json "\"configurePresets\": [" "\"configurePresets\": [
    {\"name\": \"linux-riscv64\", \"vendor\": {\"kelvraHelper\": {\"roles\": [\"test\"]}}},"
    "linux-riscv64: no build preset")
planted(an_unknown_role CMakePresets.json "\"roles\": [\"test\"]" "\"roles\": [\"tests\"]"
    "unknown role \"tests\"")
planted(a_demo_without_a_release CMakePresets.json "[\"test\", \"release\", \"demo\"" "[\"test\", \"demo\""
    "a demo is run on a release build")
planted(a_setup_that_is_not_there CMakePresets.json "scripts/setup-wine-arm64.sh" "scripts/setup-wine.sh"
    "its setup scripts/setup-wine.sh does not exist")
# Every script's --list, through the first list of presets it reads: one of
# them left out, and one that the presets do not have added. The scripts are
# found here, by their --list, not taken from the check's own list, so that
# a script the check passes over fails here too.
set(listing_scripts "")
foreach(script IN LISTS scripts)
    file(STRINGS ${PROJECT_SOURCE}/${script} listing REGEX "--list")
    if(listing)
        list(APPEND listing_scripts ${script})
    endif()
endforeach()
foreach(script IN LISTS listing_scripts)
    string(MAKE_C_IDENTIFIER "${script}" name)
    set(read "-P cmake/targets.cmake)")
    planted(${name}_misses_one ${script} "${read}" "-P cmake/targets.cmake | sed 1d)" "${script} misses \"")
    planted(${name}_lists_one_more ${script} "${read}" "-P cmake/targets.cmake; echo linux-riscv64)"
        "${script} lists \"")
endforeach()
list(GET judged 0 first)
planted(a_script_not_judged cmake/targets.cmake "\"${first}=" "\"scripts/unjudged.sh="
    "${first} has a --list, but cmake/targets.cmake does not name it")
planted(a_script_that_misses_one scripts/test.sh "presets=$(cmake -DROLE=test -P cmake/targets.cmake)"
    "presets=$(cmake -DROLE=test -P cmake/targets.cmake | grep -vx win64)" "misses \"test win64\"")
planted(a_list_of_its_own scripts/build.sh "for preset in $demos; do" "for preset in native win32; do"
    "scripts/build.sh:")
remove_work_dir()
