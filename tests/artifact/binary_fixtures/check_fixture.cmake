# The binary check's self-test on one fixture library: the check, run on
# the fixture's functions alone, must pass on the clean fixture and fail on
# a faulty one, naming the fault in the report of each rule it breaks
# (EXPECT: one regular expression per rule, joined by @@), with the
# fixture's other DSP function still passing (so that the failure is the
# fault's, not the fixture's).
# The fixture's one path needs X86_NEEDS on x86 (NEON on ARM).
#   cmake -DFIXTURE=... -DFAULT=... -DEXPECT=regex@@regex...|"" -DX86_NEEDS=CPU_... -DBINARY_CHECK=...
#         -DBINARY_CHECK_ARGS=a|b|c -DWORK_DIR=... -P check_fixture.cmake
string(REPLACE "|" ";" args "${BINARY_CHECK_ARGS}")
set(path_list ${WORK_DIR}/fixture_path_list.h)
file(WRITE ${path_list} "#if KELVRA_X86
BOOST_PATH(Fixture, \"fixture\", ${X86_NEEDS})
#elif KELVRA_ARM
BOOST_PATH(Fixture, \"fixture\", CPU_NEON)
#else
BOOST_PATH(Fixture, \"fixture\", 0)
#endif
")
execute_process(COMMAND ${CMAKE_COMMAND} -DLIBRARY=${FIXTURE} ${args} -DPATH_LIST=${path_list} -DSCOPE=functions
    -P ${BINARY_CHECK} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "the check on the ${FAULT} fixture (exit ${result}):\n${output}${errors}")
if(NOT output MATCHES "stereoBoostDspFixture[^ ]* \\(needs [^)]*\\): [0-9]+ instructions")
    message(FATAL_ERROR "the check did not read the fixture's clean DSP function")
endif()
if(EXPECT STREQUAL "")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the check fails on the clean fixture")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "the check passes a fixture with the fault '${FAULT}'")
else()
    # One report per line of the check's error.
    string(REPLACE "\n" ";" reports "${errors}")
    string(REPLACE "@@" ";" expected "${EXPECT}")
    foreach(report IN LISTS expected)
        set(found OFF)
        foreach(line IN LISTS reports)
            if(line MATCHES "${report}")
                set(found ON)
            endif()
        endforeach()
        if(NOT found)
            message(FATAL_ERROR "the check failed on the '${FAULT}' fixture without naming the fault (${report})")
        endif()
    endforeach()
endif()
if(errors MATCHES "stereoBoostDspFixture")
    message(FATAL_ERROR "the check also blames the fixture's clean DSP function")
endif()
