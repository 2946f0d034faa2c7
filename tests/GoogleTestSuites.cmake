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
    support/single_step.cpp
    support/helper_library.cpp
    support/loader_spy.cpp
    support/scratch_folder.cpp
    support/settled_exit.cpp
    support/standin_client.cpp
)
target_include_directories(kelvraHelper_test_support PUBLIC support ${KELVRA_HELPER_INCLUDE_DIR})
target_link_libraries(kelvraHelper_test_support PUBLIC kelvraHelper_support kelvraHelper_standin_control
    GTest::gtest Threads::Threads)
# Tests load these at run time rather than linking them.
add_dependencies(kelvraHelper_test_support kelvraHelper ${KELVRA_STANDIN_TARGETS})
# A test program whose selected tests were all skipped exits with this code,
# which ctest shows as "Skipped".
set(KELVRA_SKIPPED_EXIT_CODE 77)
target_compile_definitions(kelvraHelper_test_support PRIVATE SKIPPED_EXIT_CODE=${KELVRA_SKIPPED_EXIT_CODE})
include(${CMAKE_CURRENT_LIST_DIR}/BoostPathList.cmake)
boost_paths_of(${PROJECT_SOURCE_DIR}/src/audio/boost_path_list.h ${KELVRA_INSTRUCTION_SET} KELVRA_BOOST_PATH_IDS
    path_needs)

function(add_helper_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE kelvraHelper_test_support)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# Tests of the tests that run once per boost path (per_boost_path.h): one
# ctest for each path of the list, named PROGRAM/PART/PATH (PART left out
# where a program is one part), so that a path this machine cannot run shows
# as skipped and the others as passed. PARTS are the tests' names, each a
# ctest per path; COMMON is the filter of the program's tests that are no
# path's, run once as PROGRAM/COMMON_NAME. The test program runs under
# RUN_WITH (an emulator) if given.
#   kelvra_per_path_tests(NAME PROGRAM [PARTS part...] [COMMON name filter] [RUN_WITH command...])
function(kelvra_per_path_tests name program)
    cmake_parse_arguments(arg "" "" "PARTS;COMMON;RUN_WITH" ${ARGN})
    # A target's name, so that a cross build's emulator runs it; a file with
    # the runner given.
    set(run ${program})
    if(arg_RUN_WITH)
        set(run ${arg_RUN_WITH} $<TARGET_FILE:${program}>)
    endif()
    set(tests "")
    foreach(id IN LISTS KELVRA_BOOST_PATH_IDS)
        if(arg_PARTS)
            foreach(part IN LISTS arg_PARTS)
                add_test(NAME ${name}/${part}/${id} COMMAND ${run}
                    --gtest_filter=Paths/*.${part}/${id})
                list(APPEND tests ${name}/${part}/${id})
            endforeach()
        else()
            add_test(NAME ${name}/${id} COMMAND ${run} --gtest_filter=Paths/*/${id})
            list(APPEND tests ${name}/${id})
        endif()
    endforeach()
    if(arg_COMMON)
        list(GET arg_COMMON 0 common_name)
        list(GET arg_COMMON 1 common_filter)
        add_test(NAME ${name}/${common_name} COMMAND ${run}
            --gtest_filter=${common_filter})
        list(APPEND tests ${name}/${common_name})
    endif()
    set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE ${KELVRA_SKIPPED_EXIT_CODE})
    set(KELVRA_PER_PATH_TESTS ${tests} PARENT_SCOPE)
endfunction()

# The processor that runs the tests, and the path it must get, for the
# tests that have the module's code linked in.
add_library(kelvraHelper_test_processor STATIC support/test_processor.cpp)
target_link_libraries(kelvraHelper_test_processor PUBLIC kelvraHelper_objects)
target_include_directories(kelvraHelper_test_processor PUBLIC support)

# Unit tests: the module's code linked in, called directly.
foreach(name boost_test boost_bounds_test factor_freshness_test factor_pair_test fp_state_test path_choice_test state_test
        dsp_battery_test boost_exactness_test)
    add_executable(${name} unit/${name}.cpp)
    target_link_libraries(${name} PRIVATE kelvraHelper_test_support kelvraHelper_test_processor)
endforeach()
foreach(name state_test)
    add_test(NAME ${name} COMMAND ${name})
endforeach()
kelvra_per_path_tests(boost_test boost_test COMMON factor BoostFactor.*)
# The x86 forms' constants for percentages below 1, against every sample.
if(KELVRA_INSTRUCTION_SET STREQUAL "x86")
    add_executable(percentage_table_test unit/percentage_table_test.cpp)
    target_link_libraries(percentage_table_test PRIVATE kelvraHelper_test_support kelvraHelper_objects)
    add_test(NAME percentage_table_test COMMAND percentage_table_test)
endif()
# The setter's store of the factor word, seen after every one of its
# instructions, where the processor single-steps.
if(KELVRA_INSTRUCTION_SET STREQUAL "x86")
    add_executable(factor_store_test unit/factor_store_test.cpp)
    target_link_libraries(factor_store_test PRIVATE kelvraHelper_test_support kelvraHelper_objects)
    add_test(NAME factor_store_test COMMAND factor_store_test)
endif()
kelvra_per_path_tests(boost_bounds_test boost_bounds_test)
kelvra_per_path_tests(factor_freshness_test factor_freshness_test)
kelvra_per_path_tests(factor_pair_test factor_pair_test)
kelvra_per_path_tests(fp_state_test fp_state_test COMMON setter SetterFpState.*)
kelvra_per_path_tests(dsp_battery_test dsp_battery_test)
# The exactness test is the longest by far under an emulator: each of its
# parts is a test of its own, so that they run side by side and each stays
# well within the time limit.
kelvra_per_path_tests(boost_exactness_test boost_exactness_test
    PARTS EverySampleThroughEveryTailLength EverySampleAtTheEdgePercentages EverySampleAtRandomPercentages
        TheFormExamplesTakeEveryForm EverySampleInEveryForm EveryFormThroughEveryTailLength
        EverySampleAtEveryPercentageBelowOne)
# Which path the library chooses: the decision on processors of a table,
# and, as its own ctest, attach on the processor that runs the tests.
add_test(NAME path_choice_test COMMAND path_choice_test --gtest_filter=-PathChoice.ThisProcessorGetsItsPath)
add_test(NAME path_choice_test/this_processor COMMAND path_choice_test
    --gtest_filter=PathChoice.ThisProcessorGetsItsPath)
set_tests_properties(path_choice_test/this_processor PROPERTIES SKIP_RETURN_CODE ${KELVRA_SKIPPED_EXIT_CODE})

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
if(NOT WIN32)
    # The loader spy's dlopen and dlclose in the dynamic symbol table, where
    # the built library's calls find them first (loader_spy.h).
    target_link_options(binding_test PRIVATE -Wl,--export-dynamic-symbol=dlopen -Wl,--export-dynamic-symbol=dlclose)
endif()
add_helper_test(loading_test library/loading_test.cpp)
add_helper_test(playback_test library/playback_test.cpp)
add_helper_test(cycle_test library/cycle_test.cpp)
# The path a loaded library attaches, found in the library's symbol table.
add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kelvraHelper.symbols
    COMMAND ${CMAKE_NM} --defined-only $<TARGET_FILE:kelvraHelper> > ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kelvraHelper.symbols
    DEPENDS kelvraHelper
    COMMENT "Listing the symbols of the built library for attached_path_test")
add_custom_target(kelvraHelper_symbols DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kelvraHelper.symbols)
# Windows: file names outside the ANSI code page, by the short name and, in a
# program with the UTF-8 active code page in its manifest, by UTF-8.
if(WIN32)
    add_helper_test(file_name_test library/file_name_test.cpp)
    add_executable(file_name_test_utf8 library/file_name_test.cpp library/utf8_code_page.rc)
    target_link_libraries(file_name_test_utf8 PRIVATE kelvraHelper_test_support)
    target_compile_definitions(file_name_test_utf8 PRIVATE KELVRA_UTF8_ACTIVE_CODE_PAGE)
    add_test(NAME file_name_test/utf8_code_page COMMAND file_name_test_utf8)
endif()
add_helper_test(attached_path_test library/attached_path_test.cpp)
target_link_libraries(attached_path_test PRIVATE kelvraHelper_test_processor)
add_dependencies(attached_path_test kelvraHelper_symbols)
set_tests_properties(playback_test PROPERTIES LABELS concurrency)
# The setter and the boost must run at the same time, each on a processor
# of its own: sharing one with a test beside them, the setter seldom runs
# during a call.
# A change that lands inside a call, from every form, on the boost's own
# thread: what the boost reads of the setter's word, under ThreadSanitizer too.
foreach(id IN LISTS KELVRA_BOOST_PATH_IDS)
    set_tests_properties(factor_pair_test/${id} PROPERTIES LABELS concurrency PROCESSORS 2)
    set_tests_properties(factor_freshness_test/${id} PROPERTIES LABELS concurrency)
endforeach()

# The load and unload cycles once more under valgrind, where the sanitizers
# are not built in: no leak, no invalid access, no unset value used.
find_program(VALGRIND valgrind)
if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT WIN32)
    message(STATUS "cycle_test_valgrind left out: the host's valgrind cannot run ${CMAKE_SYSTEM_PROCESSOR} programs")
elseif(VALGRIND AND NOT WIN32 AND NOT KELVRA_SANITIZED)
    set(valgrind ${VALGRIND} --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect)
    add_test(NAME cycle_test_valgrind COMMAND ${valgrind} $<TARGET_FILE:cycle_test>)
    # And the binding and loading tests whose faults show only there: a
    # library given back twice, a channel record read that nothing wrote.
    add_test(NAME binding_test_valgrind COMMAND ${valgrind} $<TARGET_FILE:binding_test>
        --gtest_filter=BindingTest.UnloadReleasesEverythingAfterAnyAttempts)
    add_test(NAME loading_test_valgrind COMMAND ${valgrind} $<TARGET_FILE:loading_test>
        --gtest_filter=LoadingTest.AChannelRecordLeftUnwrittenCountsAsNoChannels)
    set_tests_properties(cycle_test_valgrind binding_test_valgrind loading_test_valgrind PROPERTIES LABELS memory)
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

# The hosts in other languages (bindings/): C# on Mono and Python on ctypes,
# run on this build's library on a Linux machine's own build (Mono is for
# it, and the hosts load the library by its name). A tool that is missing
# shows its test as skipped.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT KELVRA_SANITIZED)
    add_executable(binding_host_test example/binding_host_test.cpp)  # run per language below
    target_link_libraries(binding_host_test PRIVATE kelvraHelper_test_support)
    find_program(KELVRA_MCS mcs)
    find_program(KELVRA_MONO mono)
    find_program(KELVRA_PYTHON NAMES python3)
    set(csharp_host ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/BoostHost.exe)
    set(csharp_command "")
    if(KELVRA_MCS AND KELVRA_MONO)
        add_custom_command(OUTPUT ${csharp_host}
            COMMAND ${KELVRA_MCS} -nologo -warnaserror -out:${csharp_host}
                ${PROJECT_SOURCE_DIR}/bindings/csharp/KelvraHelper.cs ${PROJECT_SOURCE_DIR}/bindings/csharp/BoostHost.cs
            DEPENDS ${PROJECT_SOURCE_DIR}/bindings/csharp/KelvraHelper.cs ${PROJECT_SOURCE_DIR}/bindings/csharp/BoostHost.cs
            COMMENT "Compiling the C# host with Mono"
            VERBATIM)
        add_custom_target(kelvraHelper_csharp_host ALL DEPENDS ${csharp_host})
        set(csharp_command "${KELVRA_MONO}|${csharp_host}")
    endif()
    set(python_command "")
    if(KELVRA_PYTHON)
        set(python_command "${KELVRA_PYTHON}|${PROJECT_SOURCE_DIR}/bindings/python/boost_host.py")
    endif()
    foreach(language csharp python)
        add_test(NAME binding_host_test/${language} COMMAND binding_host_test)
        set_tests_properties(binding_host_test/${language} PROPERTIES SKIP_RETURN_CODE ${KELVRA_SKIPPED_EXIT_CODE}
            ENVIRONMENT "KELVRA_HOST_COMMAND=${${language}_command};LD_LIBRARY_PATH=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};PYTHONDONTWRITEBYTECODE=1")
    endforeach()
endif()

add_helper_test(header_test artifact/header_test.cpp)
target_compile_options(header_test PRIVATE -pedantic-errors -Werror)
target_link_libraries(header_test PRIVATE kelvraHelper)

if(WIN32)
    add_helper_test(version_resource_test artifact/version_resource_test.cpp)
    target_link_libraries(version_resource_test PRIVATE version)
    target_compile_definitions(version_resource_test PRIVATE KELVRA_DESCRIPTION="${PROJECT_DESCRIPTION}")
endif()

# Each x86 path as the library's own CPUID and XGETBV code chooses it on
# processors that qemu-user emulates, and exact there: the choice, the path
# a loaded library attaches, and the boost of every path the processor has
# (the others show as skipped). The processor's features as KELVRA_TEST_CPU
# tells them (test_processor.h) are the model's, not the library's reading.
if(KELVRA_INSTRUCTION_SET STREQUAL "x86" AND NOT WIN32 AND NOT KELVRA_SANITIZED)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(qemu_name qemu-x86_64)
    else()
        set(qemu_name qemu-i386)
    endif()
    find_program(KELVRA_QEMU_X86 NAMES ${qemu_name})
    # model|what it has of the features the paths need
    set(models "Opteron_G1|SSE2" "Conroe|SSE2 SSSE3" "SandyBridge|SSE2 SSSE3" "Haswell|SSE2 SSSE3 AVX2")
    foreach(model IN LISTS models)
        string(REPLACE "|" ";" model "${model}")
        list(GET model 0 cpu)
        list(GET model 1 features)
        if(NOT KELVRA_QEMU_X86)
            add_test(NAME emulated/${cpu} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${qemu_name} not found")
            set_tests_properties(emulated/${cpu} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
            continue()
        endif()
        set(run ${KELVRA_QEMU_X86} -cpu ${cpu})
        set(tests emulated/${cpu}/path_choice_test emulated/${cpu}/attached_path_test)
        add_test(NAME emulated/${cpu}/path_choice_test COMMAND ${run} $<TARGET_FILE:path_choice_test>)
        add_test(NAME emulated/${cpu}/attached_path_test COMMAND ${run} $<TARGET_FILE:attached_path_test>)
        kelvra_per_path_tests(emulated/${cpu}/boost_test boost_test RUN_WITH ${run})
        list(APPEND tests ${KELVRA_PER_PATH_TESTS})
        kelvra_per_path_tests(emulated/${cpu}/boost_exactness_test boost_exactness_test
            PARTS EverySampleAtTheEdgePercentages RUN_WITH ${run})
        list(APPEND tests ${KELVRA_PER_PATH_TESTS})
        set_tests_properties(${tests} PROPERTIES ENVIRONMENT "KELVRA_TEST_CPU=${features}")
    endforeach()
endif()
