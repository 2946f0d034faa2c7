# Fails unless every rule of the binary check that applies to this
# instruction set and binary format has a fixture of the self-test that
# plants its fault, in every case the rule names: a rule or a case that
# nobody has seen fail proves nothing.
#   cmake -DSET=x86|aarch64|arm -DFORMAT=... -DPLANTED=rule:case|rule:case|... -P check_rules_planted.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../instruction_rules.cmake)
string(REPLACE "|" ";" planted "${PLANTED}")
rules_that_apply(${SET} ${FORMAT} applying)
list(LENGTH applying rule_count)
set(case_count 0)
set(missing "")
foreach(name IN LISTS applying)
    rule_cases(${name} ${SET} ${FORMAT} cases)
    foreach(case IN LISTS cases)
        math(EXPR case_count "${case_count} + 1")
        if(NOT "${name}:${case}" IN_LIST planted)
            list(APPEND missing "${name}:${case}")
        endif()
    endforeach()
endforeach()
if(missing)
    message(FATAL_ERROR "cases of the binary check's rules with no fixture that plants them on ${SET} (${FORMAT}): ${missing}")
endif()
message(STATUS "all ${rule_count} rules that apply on ${SET} (${FORMAT}), in all their ${case_count} cases, have a planted fixture")
