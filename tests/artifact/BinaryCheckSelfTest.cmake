# The binary check's self-test: fixture libraries built with this build's
# compiler and flags (those of the DSP sources included), each a DSP
# function pair and a setter with one planted fault, or none. The check on
# each must fail and name the fault; on the clean one it must pass.
# Included by tests/CMakeLists.txt where the binary check runs.
set(fixture_dir ${CMAKE_CURRENT_LIST_DIR}/binary_fixtures)
# fault|what the check must say, a regular expression ("" for the clean
# one)|what the fixture's path needs on x86
set(KELVRA_BINARY_FIXTURES
    "clean||CPU_SSE2"
    "direct_call|monoBoostDspFixture[^ ]* calls out: |CPU_SSE2"
    "tail_branch|monoBoostDspFixture[^ ]* jumps out: |CPU_SSE2"
    "call_through_register|monoBoostDspFixture[^ ]* calls through a register: |CPU_SSE2"
    "jump_through_register|monoBoostDspFixture[^ ]* jumps through a register: |CPU_SSE2"
    "no_control_write|kelvraHelper_audio_setBoostPercentages does not set the floating-point control register \\([A-Z]+\\) for its arithmetic[^:]|CPU_SSE2"
    "restore_only|kelvraHelper_audio_setBoostPercentages does not set the floating-point control register \\([A-Z]+\\) for its arithmetic: its first write|CPU_SSE2"
)
if(KELVRA_INSTRUCTION_SET STREQUAL "x86")
    # An instruction of a set that the path's needs do not name.
    list(APPEND KELVRA_BINARY_FIXTURES
        "ssse3_in_sse2_path|monoBoostDspFixture[^ ]* needs SSSE3: pabsw|CPU_SSE2"
        "sse41_in_ssse3_path|monoBoostDspFixture[^ ]* needs SSE4.1: pminuw|CPU_SSSE3"
        "avx_in_ssse3_path|monoBoostDspFixture[^ ]* needs AVX: vpabsw|CPU_SSSE3"
    )
endif()
foreach(fixture IN LISTS KELVRA_BINARY_FIXTURES)
    string(REPLACE "|" ";" fixture "${fixture}")
    list(GET fixture 0 fault)
    list(GET fixture 1 expect)
    list(GET fixture 2 x86_needs)
    set(target binary_fixture_${fault})
    add_library(${target} SHARED ${fixture_dir}/fixture_dsp.cpp ${fixture_dir}/fixture_outside.cpp)
    target_include_directories(${target} PRIVATE ${fixture_dir} ${PROJECT_SOURCE_DIR}/src ${KELVRA_HELPER_INCLUDE_DIR})
    target_compile_definitions(${target} PRIVATE KELVRA_HELPER_BUILD KELVRA_FIXTURE_FAULT=KELVRA_FIXTURE_${fault})
    target_compile_options(${target} PRIVATE ${KELVRA_DSP_COMPILE_OPTIONS})
    target_link_libraries(${target} PRIVATE kelvraHelper_build_settings kelvraHelper_library_runtime)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures)
    add_test(NAME binary_check_selftest/${fault} COMMAND ${CMAKE_COMMAND} -DFIXTURE=$<TARGET_FILE:${target}>
        -DFAULT=${fault} "-DEXPECT=${expect}" -DX86_NEEDS=${x86_needs}
        -DBINARY_CHECK=${CMAKE_CURRENT_LIST_DIR}/check_binary.cmake "-DBINARY_CHECK_ARGS=${KELVRA_BINARY_CHECK_ARGS}"
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures/${fault} -P ${fixture_dir}/check_fixture.cmake)
endforeach()
