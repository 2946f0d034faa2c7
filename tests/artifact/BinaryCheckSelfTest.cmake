# The binary check's self-test: fixture libraries built with this build's
# compiler and flags (those of the DSP sources included), each a DSP
# function pair and a setter with one planted fault, or none. The check on
# each must fail and name the fault in the words of its rules
# (instruction_rules.cmake), once for each case of the rule that the
# fixture plants; on the clean one it must pass. Every rule that applies to
# this build, in every case it names, has a fixture here, or
# binary_check_selftest/rules fails. Included by tests/CMakeLists.txt where
# the binary check runs.
include(${CMAKE_CURRENT_LIST_DIR}/instruction_rules.cmake)
set(fixture_dir ${CMAKE_CURRENT_LIST_DIR}/binary_fixtures)
# fault|what it plants, as rule:case (a rule alone for its one case;
# rule:@NAME for every instruction of PLANTED_NAME below, each planted as
# KELVRA_PLANTED_INSTRUCTIONS says)|what the fixture's path needs on x86|where
# it can be planted (as a rule's "where")
set(KELVRA_BINARY_FIXTURES
    "clean||CPU_SSE2|x86 aarch64 arm"
    "direct_call|calls_out|CPU_SSE2|x86 aarch64 arm"
    "tail_branch|jumps_out|CPU_SSE2|x86 aarch64 arm"
    "call_through_register|call_through_register|CPU_SSE2|x86 aarch64 arm"
    "jump_through_register|jump_through_register|CPU_SSE2|x86 aarch64 arm"
    "kernel_call|enters_kernel|CPU_SSE2|x86 aarch64 arm"
    "control_write_in_dsp|writes_control_register|CPU_SSE2|x86 aarch64 arm"
    "no_control_write|no_control_write|CPU_SSE2|x86 aarch64 arm"
    "restore_only|control_write_after_multiply|CPU_SSE2|x86 aarch64 arm"
    "no_multiply|no_multiply|CPU_SSE2|x86 aarch64 arm"
    "factor_store_in_halves|factor_store_in_parts:halves|CPU_SSE2|x86 aarch64 arm"
    "factor_store_strd|factor_store_in_parts:strd|CPU_SSE2|arm"
    "factor_store_through_pointer|factor_store_unfollowed|CPU_SSE2|x86 aarch64 arm"
    "no_factor_store|factor_store_missing|CPU_SSE2|x86 aarch64 arm"
    "factor_read_in_halves|factor_read_in_parts:halves|CPU_SSE2|x86 aarch64 arm"
    "factor_read_ldrd|factor_read_in_parts:ldrd|CPU_SSE2|arm"
    "factor_read_by_first_half|factor_never_read_whole|CPU_SSE2|x86 aarch64 arm"
    "x87_fninit|x87:dsp|CPU_SSE2|x86"
    "x87_fld1_fchs|x87:dsp|CPU_SSE2|x86"
    "x87_in_setter|x87:setter|CPU_SSE2|x86"
    "sse3_in_sse2_path|needs_sse3:@SSE3|CPU_SSE2|x86"
    "ssse3_in_sse2_path|needs_ssse3:@SSSE3|CPU_SSE2|x86"
    "sse41_in_ssse3_path|needs_sse41:@SSE41|CPU_SSSE3|x86"
    "sse42_in_ssse3_path|needs_sse42:@SSE42|CPU_SSSE3|x86"
    "avx_in_ssse3_path|needs_avx:@AVX|CPU_SSSE3|x86"
    "vex_without_v_in_ssse3_path|needs_avx:vex_without_v|CPU_SSSE3|x86"
    "zmm_in_avx2_path|avx512:evex dirty_upper_halves:zmm|CPU_AVX2|x86"
    "evex_in_avx2_path|avx512:evex|CPU_AVX2|x86"
    "mask_in_avx2_path|avx512:mask|CPU_AVX2|x86"
    "xop_in_avx2_path|xop|CPU_AVX2|x86"
    "ymm_without_vzeroupper|dirty_upper_halves:ymm|CPU_AVX2|x86"
    "never_returns|never_returns|CPU_AVX2|x86"
    "impure_pc_thunk|impure_pc_thunk|CPU_SSE2|elf32-i386"
)

# What each extension adds, as the processor manuals list it, written here
# apart from the check's own lists (instruction_rules.cmake): every one is
# planted and the check must name it, so that an instruction that the
# check's lists leave out fails its fixture. PLANTED_64_BIT_ONLY exist in
# 64-bit code only.
set(PLANTED_SSE3 addsubpd addsubps haddpd haddps hsubpd hsubps lddqu movddup movshdup movsldup monitor mwait
    fisttps fisttpl fisttpll)
set(PLANTED_SSSE3 pabsb pabsw pabsd psignb psignw psignd pshufb phaddw phaddd phaddsw phsubw phsubd phsubsw
    pmaddubsw pmulhrsw palignr)
set(PLANTED_SSE41 blendpd blendps blendvpd blendvps dppd dpps extractps insertps movntdqa mpsadbw packusdw
    pblendvb pblendw pcmpeqq pextrb pextrd pextrq pextrw_to_memory phminposuw pinsrb pinsrd pinsrq pmaxsb
    pmaxsd pmaxud pmaxuw pminsb pminsd pminud pminuw pmuldq pmulld ptest roundpd roundps roundsd roundss
    pmovsxbw pmovsxbd pmovsxbq pmovsxwd pmovsxwq pmovsxdq pmovzxbw pmovzxbd pmovzxbq pmovzxwd pmovzxwq pmovzxdq)
set(PLANTED_SSE42 pcmpestri pcmpestrm pcmpistri pcmpistrm pcmpgtq crc32 crc32b crc32w crc32l crc32q)
# Both VEX prefixes: the two-byte one and the three-byte one.
set(PLANTED_AVX vex2 vex3)
set(PLANTED_64_BIT_ONLY pextrq pinsrq crc32q)

# The instruction that plants a case of a rule:@NAME fixture, in AT&T syntax,
# and what follows the rule's report for it (the mnemonic and a space by
# default): "case|instruction|report". A mnemonic case without an entry
# takes two vector registers; those of IMMEDIATE_FORMS take an immediate
# before them. (%esp) is (%rsp) in 64-bit code.
set(KELVRA_PLANTED_INSTRUCTIONS
    "lddqu|lddqu (%esp),%xmm0"
    "movntdqa|movntdqa (%esp),%xmm0"
    "monitor|monitor"
    "mwait|mwait"
    "fisttps|fisttps (%esp)"
    "fisttpl|fisttpl (%esp)"
    "fisttpll|fisttpll (%esp)"
    "blendvpd|blendvpd %xmm0,%xmm1,%xmm2"
    "blendvps|blendvps %xmm0,%xmm1,%xmm2"
    "pblendvb|pblendvb %xmm0,%xmm1,%xmm2"
    "extractps|extractps $1,%xmm1,%eax"
    "pextrb|pextrb $1,%xmm1,%eax"
    "pextrd|pextrd $1,%xmm1,%eax"
    "pextrq|pextrq $1,%xmm1,%rax"
    "pinsrb|pinsrb $1,%eax,%xmm0"
    "pinsrd|pinsrd $1,%eax,%xmm0"
    "pinsrq|pinsrq $1,%rax,%xmm0"
    "pextrw_to_memory|pextrw $1,%xmm1,(%esp)|pextrw "
    "crc32|crc32b %al,%eax"
    "crc32b|crc32b (%esp),%eax"
    "crc32w|crc32w (%esp),%eax"
    "crc32l|crc32l (%esp),%eax"
    "crc32q|crc32q (%rsp),%rax"
    "vex2|vpaddw %xmm1,%xmm2,%xmm0|vpaddw .*\\(c5 "
    "vex3|{vex3} vpsubw %xmm1,%xmm2,%xmm0|vpsubw .*\\(c4 "
    "vex_without_v|andn %eax,%ecx,%edx|andn "
)
set(IMMEDIATE_FORMS palignr blendpd blendps dppd dpps insertps mpsadbw pblendw roundpd roundps roundsd roundss
    pcmpestri pcmpestrm pcmpistri pcmpistrm)
# What follows the report of a case that a fixture's own code plants, where
# the rule's report alone would not tell the case: "rule:case|report".
set(KELVRA_CASE_REPORTS
    "avx512:evex|uses AVX-512 \\(EVEX\\): "
    "avx512:mask|uses AVX-512 \\(a mask register\\): "
)

# The report of each rule, by name.
foreach(rule IN LISTS KELVRA_BINARY_RULES)
    string(REPLACE "|" ";" rule "${rule}")
    list(GET rule 0 name)
    list(GET rule 2 report)
    set(rule_report_${name} "${report}")
endforeach()
foreach(entry IN LISTS KELVRA_PLANTED_INSTRUCTIONS)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 case)
    list(GET entry 1 planted_instruction_${case})
    list(LENGTH entry fields)
    if(fields GREATER 2)
        list(GET entry 2 planted_report_${case})
    endif()
endforeach()
foreach(entry IN LISTS KELVRA_CASE_REPORTS)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 pair)
    string(REPLACE ":" "__" pair "${pair}")
    list(GET entry 1 case_report_${pair})
endforeach()

set(planted_cases "")
foreach(fixture IN LISTS KELVRA_BINARY_FIXTURES)
    string(REPLACE "|" ";" fixture "${fixture}")
    list(GET fixture 0 fault)
    list(GET fixture 1 plants)
    list(GET fixture 2 x86_needs)
    list(GET fixture 3 where)
    rule_applies("${where}" ${KELVRA_INSTRUCTION_SET} ${KELVRA_BINARY_FORMAT} plantable)
    if(NOT plantable)
        continue()
    endif()
    # What the check must say, one report per line: each planted case's,
    # of the mono DSP function or the setter (of the one its case names).
    string(REPLACE " " ";" plants "${plants}")
    set(expect "")
    set(planted_asm "")
    foreach(plant IN LISTS plants)
        string(REPLACE ":" ";" plant "${plant}")
        list(GET plant 0 rule)
        if(NOT DEFINED rule_report_${rule})
            message(FATAL_ERROR "fixture ${fault} names the rule ${rule}, which instruction_rules.cmake does not have")
        endif()
        rule_cases(${rule} ${KELVRA_INSTRUCTION_SET} ${KELVRA_BINARY_FORMAT} cases)
        list(LENGTH plant parts)
        if(parts EQUAL 1)
            set(chosen ${rule})
        else()
            list(GET plant 1 chosen)
        endif()
        set(generated OFF)
        if(chosen MATCHES "^@(.+)$")
            if(NOT DEFINED PLANTED_${CMAKE_MATCH_1})
                message(FATAL_ERROR "fixture ${fault} plants @${CMAKE_MATCH_1}, which is not a list here")
            endif()
            set(chosen ${PLANTED_${CMAKE_MATCH_1}})
            if(NOT KELVRA_BINARY_FORMAT MATCHES "x86-64")
                list(REMOVE_ITEM chosen ${PLANTED_64_BIT_ONLY})
            endif()
            set(generated ON)
        endif()
        foreach(case IN LISTS chosen)
            # A planted instruction that the rule does not name is left to
            # fail its fixture.
            if(NOT generated AND NOT case IN_LIST cases)
                message(FATAL_ERROR "fixture ${fault} plants the case ${case} of ${rule}, which the rule does not name here")
            endif()
            list(APPEND planted_cases "${rule}:${case}")
            set(function "(monoBoostDspFixture|kelvraHelper_audio_setBoostPercentages)[^ ]*")
            if(case STREQUAL "setter")
                set(function "kelvraHelper_audio_setBoostPercentages[^ ]*")
            elseif(case STREQUAL "dsp")
                set(function "monoBoostDspFixture[^ ]*")
            endif()
            set(report "${rule_report_${rule}}")
            if(DEFINED case_report_${rule}__${case})
                set(report "${case_report_${rule}__${case}}")
            endif()
            if(generated)
                # The case's instruction, planted by fixture_planted.h.
                if(DEFINED planted_instruction_${case})
                    set(instruction "${planted_instruction_${case}}")
                elseif(case IN_LIST IMMEDIATE_FORMS)
                    set(instruction "${case} $1,%xmm1,%xmm0")
                else()
                    set(instruction "${case} %xmm1,%xmm0")
                endif()
                list(APPEND planted_asm "${instruction}")
                if(DEFINED planted_report_${case})
                    string(APPEND report "${planted_report_${case}}")
                else()
                    string(APPEND report "${case}( |$)")
                endif()
            endif()
            list(APPEND expect "${function} ${report}")
        endforeach()
    endforeach()
    string(REPLACE ";" "@@" expect "${expect}")
    set(target binary_fixture_${fault})
    add_library(${target} SHARED ${fixture_dir}/fixture_dsp.cpp ${fixture_dir}/fixture_outside.cpp)
    target_include_directories(${target} PRIVATE ${fixture_dir} ${PROJECT_SOURCE_DIR}/src ${KELVRA_HELPER_INCLUDE_DIR})
    target_compile_definitions(${target} PRIVATE KELVRA_HELPER_BUILD KELVRA_FIXTURE_FAULT=KELVRA_FIXTURE_${fault})
    if(planted_asm)
        # The instructions as GNU inline assembly: % and braces escaped.
        set(lines "")
        foreach(instruction IN LISTS planted_asm)
            if(KELVRA_BINARY_FORMAT MATCHES "x86-64")
                string(REPLACE "(%esp)" "(%rsp)" instruction "${instruction}")
            endif()
            string(REPLACE "%" "%%" instruction "${instruction}")
            string(REPLACE "{" "%{" instruction "${instruction}")
            string(REPLACE "}" "%}" instruction "${instruction}")
            string(APPEND lines "    \"${instruction}\\n\\t\" \\\n")
        endforeach()
        set(planted_dir ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures/${fault}-planted)
        file(WRITE ${planted_dir}/fixture_planted.h
            "// Written by the binary check's self-test: every case of the fixture's rule.\n#define KELVRA_FIXTURE_ASM \\\n${lines}    \"\"\n")
        target_include_directories(${target} PRIVATE ${planted_dir})
        target_compile_definitions(${target} PRIVATE KELVRA_FIXTURE_PLANTED)
    endif()
    target_compile_options(${target} PRIVATE ${KELVRA_DSP_COMPILE_OPTIONS})
    target_link_libraries(${target} PRIVATE kelvraHelper_build_settings kelvraHelper_library_runtime)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures)
    add_test(NAME binary_check_selftest/${fault} COMMAND ${CMAKE_COMMAND} -DFIXTURE=$<TARGET_FILE:${target}>
        -DFAULT=${fault} "-DEXPECT=${expect}" -DX86_NEEDS=${x86_needs}
        -DBINARY_CHECK=${CMAKE_CURRENT_LIST_DIR}/check_binary.cmake "-DBINARY_CHECK_ARGS=${KELVRA_BINARY_CHECK_ARGS}"
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/binary_fixtures/${fault} -P ${fixture_dir}/check_fixture.cmake)
endforeach()

# Every case of every rule that applies here has been seen to fail.
list(REMOVE_DUPLICATES planted_cases)
string(REPLACE ";" "|" planted_cases "${planted_cases}")
add_test(NAME binary_check_selftest/rules COMMAND ${CMAKE_COMMAND} -DSET=${KELVRA_INSTRUCTION_SET}
    -DFORMAT=${KELVRA_BINARY_FORMAT} "-DPLANTED=${planted_cases}"
    -P ${fixture_dir}/check_rules_planted.cmake)
