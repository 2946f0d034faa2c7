# The suites of every target with a C++ runtime: GoogleTest programs, the
# unit tests with the module's code linked in, the library tests loading
# the built library as a host does, and the harness's own checks.
find_package(Threads REQUIRED)

# GoogleTest as installed for this target first; where it is not (the
# Windows targets), built here from the sources Debian ships.
find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND)
    set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source folder")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
message(STATUS "GoogleTest: ${GTest_DIR}${GTEST_SOURCE_DIR}")

add_library(kelvraHelper_test_support STATIC
    support/test_main.cpp
    support/crash_reporting.cpp
    support/child_process.cpp
    support/guarded_pages.cpp
    support/helper_library.cpp
    support/scratch_folder.cpp
    support/settled_exit.cpp
    support/standin_client.cpp
)
target_include_directories(kelvraHelper_test_support PUBLIC support ${KELVRA_HELPER_INCLUDE_DIR})
target_link_libraries(kelvraHelper_test_support PUBLIC kelvraHelper_support kelvraHelper_standin_control
    GTest::gtest Threads::Threads)
# Tests load these at run time rather than linking them.
add_dependencies(kelvraHelper_test_support kelvraHelper ${KELVRA_STANDIN_TARGETS})

function(add_helper_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE kelvraHelper_test_support)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# Unit tests: the module's code linked in, called directly.
foreach(name boost_test boost_bounds_test factor_freshness_test factor_pair_test fp_state_test path_choice_test state_test
        dsp_battery_test)
    add_helper_test(${name} unit/${name}.cpp)
    target_link_libraries(${name} PRIVATE kelvraHelper_objects)
endforeach()
# The exactness test is the longest by far under an emulator: each of its
# parts is a test of its own, so that they run side by side and each stays
# well within the time limit.
add_executable(boost_exactness_test unit/boost_exactness_test.cpp)
target_link_libraries(boost_exactness_test PRIVATE kelvraHelper_test_support kelvraHelper_objects)
foreach(part EverySampleThroughEveryTailLength EverySampleAtTheEdgePercentages EverySampleAtRandomPercentages
        BoostExactnessEdges)
    add_test(NAME boost_exactness_test/${part} COMMAND boost_exactness_test --gtest_filter=*${part}*)
    # A filter that selects nothing must not pass.
    set_tests_properties(boost_exactness_test/${part} PROPERTIES FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests")
endforeach()

# The harness: a crash fails a test program, whatever threads it started.
# crash_on_purpose is run by crash_test through the same emulator as every
# test program.
add_executable(crash_on_purpose harness/crash_on_purpose.cpp)
target_link_libraries(crash_on_purpose PRIVATE kelvraHelper_test_support)
add_test(NAME crash_test COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:crash_on_purpose>
    -DEMULATOR=${KELVRA_EMULATOR} -P ${CMAKE_CURRENT_SOURCE_DIR}/harness/check_crash_fails.cmake)
# A program that starts a thread and ends at once, as a test program may:
# it must end cleanly when it waits for the thread to settle first, as every
# test program does (settled_exit.h).
if(WIN32)
    add_executable(thread_at_exit harness/thread_at_exit.cpp support/settled_exit.cpp)
    target_include_directories(thread_at_exit PRIVATE support)
    target_link_libraries(thread_at_exit PRIVATE kelvraHelper_build_settings)
    add_test(NAME settled_exit_test COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:thread_at_exit>
        -DEMULATOR=${KELVRA_EMULATOR} -P ${CMAKE_CURRENT_SOURCE_DIR}/harness/check_thread_at_exit.cmake)
endif()

# Library tests: the built library loaded afresh, as a host loads it.
add_helper_test(binding_test library/binding_test.cpp)
add_helper_test(loading_test library/loading_test.cpp)
add_helper_test(playback_test library/playback_test.cpp)
add_helper_test(cycle_test library/cycle_test.cpp)
# The path a loaded library attaches, found in the library's symbol table.
add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kelvraHelper.symbols
    COMMAND ${CMAKE_NM} --defined-only $<TARGET_FILE:kelvraHelper> > ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kelvraHelper.symbols
    DEPENDS kelvraHelper
    COMMENT "Listing the symbols of the built library for attached_path_test")
add_custom_target(kelvraHelper_symbols DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kelvraHelper.symbols)
add_helper_test(attached_path_test library/attached_path_test.cpp)
target_link_libraries(attached_path_test PRIVATE kelvraHelper_objects)
add_dependencies(attached_path_test kelvraHelper_symbols)
set_tests_properties(playback_test factor_pair_test PROPERTIES LABELS concurrency)

# The load and unload cycles once more under valgrind, where the sanitizers
# are not built in: no leak, no invalid access.
find_program(VALGRIND valgrind)
if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT WIN32)
    message(STATUS "cycle_test_valgrind left out: the host's valgrind cannot run ${CMAKE_SYSTEM_PROCESSOR} programs")
elseif(VALGRIND AND NOT WIN32 AND NOT KELVRA_SANITIZED)
    add_test(NAME cycle_test_valgrind COMMAND ${VALGRIND} --quiet --error-exitcode=1 --leak-check=full
        --errors-for-leak-kinds=definite,indirect $<TARGET_FILE:cycle_test>)
    set_tests_properties(cycle_test_valgrind PROPERTIES LABELS memory)
endif()

# The example host, run as a program.
if(TARGET kelvraHelper_host_example)
    add_helper_test(host_test example/host_test.cpp)
    add_dependencies(host_test kelvraHelper_host_example)
    # A cross build's programs start their children through the emulator
    # too (Wine starts Windows programs itself).
    if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT WIN32)
        set_tests_properties(host_test PROPERTIES ENVIRONMENT "KELVRA_CHILD_EMULATOR=${KELVRA_EMULATOR}")
    endif()
endif()

add_helper_test(header_test artifact/header_test.cpp)
target_compile_options(header_test PRIVATE -pedantic-errors -Werror)
target_link_libraries(header_test PRIVATE kelvraHelper)

if(WIN32)
    add_helper_test(version_resource_test artifact/version_resource_test.cpp)
    target_link_libraries(version_resource_test PRIVATE version)
    target_compile_definitions(version_resource_test PRIVATE KELVRA_DESCRIPTION="${PROJECT_DESCRIPTION}")
endif()
