# Runs a test program that crashes on purpose, the way ctest runs every test
# program (through the build's emulator on Windows targets), and checks that
# it ends with a non-zero exit code and says that it crashed.
#   cmake -DPROGRAM=... [-DARGUMENT=...] [-DTEST_NAME=...] [-DEMULATOR=a|b|c] -P check_crash_fails.cmake
# TEST_NAME is the crashing test, which the program names in a "[ RUN ]"
# line when it starts it: by default GoogleTest's CrashOnPurpose test.
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT DEFINED TEST_NAME)
    set(TEST_NAME CrashOnPurpose.DereferencesNullAfterAThread)
endif()
string(REPLACE "." "\\." name_pattern "${TEST_NAME}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGUMENT} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
message(STATUS "exit: ${result}\n${output}${errors}")
if(result EQUAL 0)
    message(FATAL_ERROR "a test program that crashed after starting a thread exited with 0: its crash would pass")
endif()
if(NOT output MATCHES "\\[ RUN      \\] ${name_pattern}")
    message(FATAL_ERROR "the crashing test did not run")
endif()
# The harness's own report, or a sanitizer's, which catches the null store
# first in the sanitizer builds.
if(NOT errors MATCHES "the test program crashed|runtime error: store to null pointer|Sanitizer")
    message(FATAL_ERROR "the crash was not reported")
endif()
