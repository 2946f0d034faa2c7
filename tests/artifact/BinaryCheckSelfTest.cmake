# The binary check's self-test: fixture libraries built with this build's
# compiler and flags (those of the DSP sources included), each a DSP
# function pair and a setter with one planted fault, or none. The check on
# each must fail and name the fault in the words of its rules
# (instruction_rules.cmake); on the clean one it must pass. Every rule that
# applies to this build has a fixture here, or binary_check_selftest/rules
# fails. Included by tests/CMakeLists.txt where the binary check runs.
include(${CMAKE_CURRENT_LIST_DIR}/instruction_rules.cmake)
set(fixture_dir ${CMAKE_CURRENT_LIST_DIR}/binary_fixtures)
# fault|the rules it breaks ("" for the clean one)|what the fixture's path
# needs on x86|where it can be planted (as a rule's "where")
set(KELVRA_BINARY_FIXTURES
    "clean||CPU_SSE2|x86 aarch64 arm"
    "direct_call|calls_out|CPU_SSE2|x86 aarch64 arm"
    "tail_branch|jumps_out|CPU_SSE2|x86 aarch64 arm"
    "call_through_register|call_through_register|CPU_SSE2|x86 aarch64 arm"
    "jump_through_register|jump_through_register|CPU_SSE2|x86 aarch64 arm"
    "kernel_call|enters_kernel|CPU_SSE2|x86 aarch64 arm"
    "no_control_write|no_control_write|CPU_SSE2|x86 aarch64 arm"
    "restore_only|control_write_after_multiply|CPU_SSE2|x86 aarch64 arm"
    "no_multiply|no_multiply|CPU_SSE2|x86 aarch64 arm"
    "x87_fninit|x87|CPU_SSE2|x86"
    "x87_fld1_fchs|x87|CPU_SSE2|x86"
    "sse3_in_sse2_path|needs_sse3|CPU_SSE2|x86"
    "ssse3_in_sse2_path|needs_ssse3|CPU_SSE2|x86"
    "sse41_in_ssse3_path|needs_sse41|CPU_SSSE3|x86"
    "sse42_in_ssse3_path|needs_sse42|CPU_SSSE3|x86"
    "avx_in_ssse3_path|needs_avx|CPU_SSSE3|x86"
    "vex_without_v_in_ssse3_path|needs_avx|CPU_SSSE3|x86"
    "zmm_in_avx2_path|avx512 dirty_upper_halves|CPU_AVX2|x86"
    "evex_in_avx2_path|avx512|CPU_AVX2|x86"
    "mask_in_avx2_path|avx512|CPU_AVX2|x86"
    "xop_in_avx2_path|xop|CPU_AVX2|x86"
    "ymm_without_vzeroupper|dirty_upper_halves|CPU_AVX2|x86"
    "never_returns|never_returns|CPU_AVX2|x86"
    "impure_pc_thunk|impure_pc_thunk|CPU_SSE2|elf32-i386"
)

# The report of each rule, by name.
foreach(rule IN LISTS KELVRA_BINARY_RULES)
    string(REPLACE "|" ";" rule "${rule}")
    list(GET rule 0 name)
    list(GET rule 2 report)
    set(rule_report_${name} "${report}")
endforeach()

set(planted_rules "")
foreach(fixture IN LISTS KELVRA_BINARY_FIXTURES)
    string(REPLACE "|" ";" fixture "${fixture}")
    list(GET fixture 0 fault)
    list(GET fixture 1 rules)
    list(GET fixture 2 x86_needs)
    list(GET fixture 3 where)
    rule_applies("${where}" ${KELVRA_INSTRUCTION_SET} ${KELVRA_BINARY_FORMAT} plantable)
    if(NOT plantable)
        continue()
    endif()
    # What the check must say: each rule's report, of the mono DSP function
    # or the setter, one report per line.
    string(REPLACE " " ";" rules "${rules}")
    set(expect "")
    foreach(rule IN LISTS rules)
        if(NOT DEFINED rule_report_${rule})
            message(FATAL_ERROR "fixture ${fault} names the rule ${rule}, which instruction_rules.cmake does not have")
        endif()
        list(APPEND planted_rules ${rule})
        list(APPEND expect "(monoBoostDspFixture|kelvraHelper_audio_setBoostPercentages)[^ ]* ${rule_report_${rule}}")
    endforeach()
    string(REPLACE ";" "@@" expect "${expect}")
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

# Every rule that applies here has been seen to fail.
list(REMOVE_DUPLICATES planted_rules)
string(REPLACE ";" "|" planted_rules "${planted_rules}")
add_test(NAME binary_check_selftest/rules COMMAND ${CMAKE_COMMAND} -DSET=${KELVRA_INSTRUCTION_SET}
    -DFORMAT=${KELVRA_BINARY_FORMAT} "-DPLANTED=${planted_rules}"
    -P ${fixture_dir}/check_rules_planted.cmake)
