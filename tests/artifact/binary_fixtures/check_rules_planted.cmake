# Fails unless every rule of the binary check that applies to this
# instruction set and binary format has a fixture of the self-test that
# plants its fault: a rule that nobody has seen fail proves nothing.
#   cmake -DSET=x86|aarch64|arm -DFORMAT=... -DPLANTED=rule|rule|... -P check_rules_planted.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../instruction_rules.cmake)
string(REPLACE "|" ";" planted "${PLANTED}")
rules_that_apply(${SET} ${FORMAT} applying)
list(LENGTH applying count)
set(missing "")
foreach(name IN LISTS applying)
    if(NOT name IN_LIST planted)
        list(APPEND missing ${name})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "rules of the binary check with no fixture that plants their fault on ${SET} (${FORMAT}): ${missing}")
endif()
message(STATUS "all ${count} rules that apply on ${SET} (${FORMAT}) have a planted fixture")
