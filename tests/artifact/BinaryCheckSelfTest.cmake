# The binary check's self-test: fixture libraries built with this build's
# compiler and flags (those of the DSP sources included), each a DSP
# function pair and a setter with one planted fault, or none. The check on
# each must fail and name the fault; on the clean one it must pass.
# Included by tests/CMakeLists.txt where the binary check runs.
set(fixture_dir ${CMAKE_CURRENT_LIST_DIR}/binary_fixtures)
# fault|what the check must say, a regular expression ("" for the clean one)
set(KELVRA_BINARY_FIXTURES
    "clean|"
    "direct_call|monoBoostDspFixture[^ ]* calls out: "
    "tail_branch|monoBoostDspFixture[^ ]* jumps out: "
    "call_through_register|monoBoostDspFixture[^ ]* calls through a register: "
    "jump_through_register|monoBoostDspFixture[^ ]* jumps through a register: "
    "no_control_write|kelvraHelper_audio_setBoostPercentages does not set the floating-point control register"
)
foreach(fixture IN LISTS KELVRA_BINARY_FIXTURES)
    string(REPLACE "|" ";" fixture "${fixture}")
    list(GET fixture 0 fault)
    list(GET fixture 1 expect)
    set(target binary_fixture_${fault})
    add_library(${target} SHARED ${fixture_dir}/fixture_dsp.cpp ${fixture_dir}/fixture_outside.cpp)
    target_include_directories(${target} PRIVATE ${fixture_dir} ${PROJECT_SOURCE_DIR}/src ${KELVRA_HELPER_INCLUDE_DIR})
    target_compile_definitions(${target} PRIVATE KELVRA_HELPER_BUILD KELVRA_FIXTURE_FAULT=KELVRA_FIXTURE_${fault})
    target_compile_options(${target} PRIVATE ${KELVRA_DSP_COMPILE_OPTIONS})
    target_link_libraries(${target} PRIVATE kelvraHelper_build_settings)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures)
    add_test(NAME binary_check_selftest/${fault} COMMAND ${CMAKE_COMMAND} -DFIXTURE=$<TARGET_FILE:${target}>
        -DFAULT=${fault} "-DEXPECT=${expect}" -DBINARY_CHECK=${CMAKE_CURRENT_LIST_DIR}/check_binary.cmake
        "-DBINARY_CHECK_ARGS=${KELVRA_BINARY_CHECK_ARGS}" -DPATH_LIST=${fixture_dir}/fixture_path_list.h
        -P ${fixture_dir}/check_fixture.cmake)
endforeach()
