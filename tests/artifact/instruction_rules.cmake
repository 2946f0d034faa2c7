# The rules of the binary check and what an instruction is, read from the
# lines objdump prints, per instruction set: x86 (AT&T syntax, spaces after
# the mnemonic, the encoding's bytes before it), aarch64 and arm (a TAB
# after the mnemonic; arm with Thumb-2's .n and .w width suffixes and
# condition codes). Included by check_binary.cmake and by the check's
# self-test.

# Every fault the check finds in a single function, as
#   name|where it applies|what the report says of the function (a regular
#   expression that follows the function's name)|the cases it names
# where it applies: the instruction sets (x86, aarch64, arm), or a binary
# format alone (elf32-i386). The cases: the forms of the fault that the
# rule knows one by one (@LIST for every mnemonic of a list below), which
# the self-test plants each, or none for a rule of one form. The self-test
# plants each rule's fault, in each of its cases, in a fixture library of
# every preset where the rule applies, and fails where a rule or a case
# has no fixture.
set(KELVRA_BINARY_RULES
    "calls_out|x86 aarch64 arm|calls out: |"
    "jumps_out|x86 aarch64 arm|jumps out: |"
    "call_through_register|x86 aarch64 arm|calls through a register: |"
    "jump_through_register|x86 aarch64 arm|jumps through a register: |"
    "enters_kernel|x86 aarch64 arm|enters the kernel: |"
    "x87|x86|uses the x87 unit: |dsp setter"
    "needs_sse3|x86|needs SSE3: |@SSE3_MNEMONICS"
    "needs_ssse3|x86|needs SSSE3: |@SSSE3_MNEMONICS"
    "needs_sse41|x86|needs SSE4\\.1: |@SSE41_MNEMONICS pextrw_to_memory"
    "needs_sse42|x86|needs SSE4\\.2: |@SSE42_MNEMONICS"
    "needs_avx|x86|needs AVX: |vex2 vex3 vex_without_v"
    "avx512|x86|uses AVX-512 \\([^)]+\\): |evex mask"
    "xop|x86|uses XOP: |"
    "dirty_upper_halves|x86|can return at [0-9a-f]+ with the upper register halves dirty|ymm zmm"
    "never_returns|x86|reaches no return|"
    "impure_pc_thunk|elf32-i386|calls __x86\\.get_pc_thunk\\.[a-z]+, which is not the plain program-counter thunk: |"
    "writes_control_register|x86 aarch64 arm|writes the floating-point control register: |"
    "no_control_write|x86 aarch64 arm|does not set the floating-point control register \\([A-Z]+\\) for its arithmetic$|"
    "control_write_after_multiply|x86 aarch64 arm|does not set the floating-point control register \\([A-Z]+\\) for its arithmetic: its first write|"
    "no_multiply|x86 aarch64 arm|has no floating-point multiply|"
    "factor_store_unfollowed|x86 aarch64 arm|stores outside its stack frame through an address the check cannot follow: |"
    "factor_store_missing|x86 aarch64 arm|stores nothing outside its stack frame: no factor word|"
    "factor_store_in_parts|x86 aarch64 arm|does not store the factor word in one 8-byte access: |halves strd:arm"
    "factor_read_in_parts|x86 aarch64 arm|reads the factor word other than whole or by its first half alone: |halves ldrd:arm"
    "factor_never_read_whole|x86 aarch64 arm|never reads the factor word whole|"
)

# The cases of a rule that exist on an instruction set and binary format
# (its name alone when it names none): a case written case:where exists only
# where that says (as a rule's "where"), and the mnemonics of
# X86_64_MNEMONICS only in 64-bit code.
function(rule_cases name set format variable)
    set(cases "")
    foreach(rule IN LISTS KELVRA_BINARY_RULES)
        string(REPLACE "|" ";" rule "${rule}")
        list(GET rule 0 rule_name)
        if(rule_name STREQUAL name)
            list(GET rule 3 listed)
            string(REPLACE " " ";" listed "${listed}")
            foreach(case IN LISTS listed)
                if(case MATCHES "^@(.*)$")
                    foreach(mnemonic IN LISTS ${CMAKE_MATCH_1})
                        if(NOT mnemonic IN_LIST X86_64_MNEMONICS OR format MATCHES "x86-64")
                            list(APPEND cases ${mnemonic})
                        endif()
                    endforeach()
                elseif(case MATCHES "^([^:]+):(.*)$")
                    set(case_name ${CMAKE_MATCH_1})
                    rule_applies("${CMAKE_MATCH_2}" ${set} ${format} exists)
                    if(exists)
                        list(APPEND cases ${case_name})
                    endif()
                else()
                    list(APPEND cases ${case})
                endif()
            endforeach()
            if(listed STREQUAL "")
                set(cases ${name})
            endif()
        endif()
    endforeach()
    set(${variable} ${cases} PARENT_SCOPE)
endfunction()

# Whether a rule applies to this instruction set and binary format.
function(rule_applies where set format variable)
    string(REPLACE " " ";" where "${where}")
    if(set IN_LIST where OR format IN_LIST where)
        set(${variable} ON PARENT_SCOPE)
    else()
        set(${variable} OFF PARENT_SCOPE)
    endif()
endfunction()

# The names of the rules that apply to an instruction set and binary format.
function(rules_that_apply set format variable)
    set(names "")
    foreach(rule IN LISTS KELVRA_BINARY_RULES)
        string(REPLACE "|" ";" rule "${rule}")
        list(GET rule 0 name)
        list(GET rule 1 where)
        rule_applies("${where}" ${set} ${format} applies)
        if(applies)
            list(APPEND names ${name})
        endif()
    endforeach()
    set(${variable} ${names} PARENT_SCOPE)
endfunction()

# What an instruction does to the control flow.
#
# classify_instruction(SET LINE KIND TARGET) sets KIND to one of
#   call       a call: direct (TARGET its address), or through a register or
#              memory (TARGET empty)
#   kernel     a system call or software interrupt
#   branch     a direct jump or conditional branch to TARGET
#   indirect   a jump through a register or memory: it can go anywhere
#   return     the function's return
#   other      anything that goes on to the next instruction
# and TARGET to the hexadecimal address (without 0x) of a direct call or
# branch.

# Mnemonic and operands of one instruction, its comment removed: objdump
# comments with # on x86, // on aarch64 and @ on arm, whose immediates
# begin with #. x86 prefixes (notrack, bnd, rep, ...) and objdump's
# encoding marks ({evex}, {vex}, ...) are dropped.
function(split_instruction set line mnemonic_variable operands_variable)
    if(set STREQUAL "x86")
        string(REGEX REPLACE "[ \t]+#.*$" "" line "${line}")
    elseif(set STREQUAL "aarch64")
        string(REGEX REPLACE "[ \t]+//.*$" "" line "${line}")
    else()
        string(REGEX REPLACE "[ \t]+[@;].*$" "" line "${line}")
    endif()
    string(REGEX REPLACE "[ \t]+" " " line "${line}")
    string(STRIP "${line}" line)
    if(set STREQUAL "x86")
        while(line MATCHES "^(notrack|bnd|rep|repz|repe|repnz|repne|lock|cs|ds|es|fs|gs|ss|data16|data32|addr16|addr32|rex[.A-Z]*|{[a-z0-9]+}) (.*)$")
            set(line "${CMAKE_MATCH_2}")
        endwhile()
    endif()
    if(line MATCHES "^([^ ]+) (.*)$")
        set(${mnemonic_variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        set(${operands_variable} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    else()
        set(${mnemonic_variable} "${line}" PARENT_SCOPE)
        set(${operands_variable} "" PARENT_SCOPE)
    endif()
endfunction()

# The address of a direct target: objdump prints it as "ADDRESS <symbol+offset>".
function(direct_target operands variable)
    if(operands MATCHES "(^|[ ,])([0-9a-f]+) <[^>]*>$")
        set(${variable} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    elseif(operands MATCHES "(^|[ ,])(0x)?([0-9a-f]+)$")
        set(${variable} "${CMAKE_MATCH_3}" PARENT_SCOPE)
    else()
        set(${variable} "" PARENT_SCOPE)
    endif()
endfunction()

function(classify_instruction set line kind_variable target_variable)
    split_instruction(${set} "${line}" mnemonic operands)
    set(kind other)
    set(target "")
    if(set STREQUAL "x86")
        if(mnemonic MATCHES "^l?call[lqw]?$")
            set(kind call)
            if(NOT operands MATCHES "^\\*")
                direct_target("${operands}" target)
            endif()
        elseif(mnemonic MATCHES "^(syscall|sysenter|int1|into)$" OR (mnemonic STREQUAL "int" AND NOT operands STREQUAL "$0x3"))
            set(kind kernel)
        elseif(mnemonic MATCHES "^ret[lqw]?$")
            set(kind return)
        elseif(mnemonic MATCHES "^(lret[lqw]?|iret[lqwd]?|sysret[lq]?|sysexit[lq]?)$")
            set(kind indirect)
        elseif(mnemonic MATCHES "^(l?jmp[lqw]?|j[a-z]+|loop[a-z]*)$")
            if(operands MATCHES "^\\*")
                set(kind indirect)
            else()
                set(kind branch)
                direct_target("${operands}" target)
            endif()
        endif()
    elseif(set STREQUAL "aarch64")
        if(mnemonic MATCHES "^(bl|blr|blra[abz]*)$")
            set(kind call)
            if(mnemonic STREQUAL "bl")
                direct_target("${operands}" target)
            endif()
        elseif(mnemonic MATCHES "^(svc|hvc|smc)$")
            set(kind kernel)
        elseif(mnemonic MATCHES "^ret(aa|ab)?$")
            if(operands STREQUAL "" OR operands STREQUAL "x30")
                set(kind return)
            else()
                set(kind indirect)
            endif()
        elseif(mnemonic MATCHES "^(br|bra[abz]*|eret[ab]*)$")
            set(kind indirect)
        elseif(mnemonic MATCHES "^(b|b\\.[a-z]+|bc\\.[a-z]+|cbn?z|tbn?z)$")
            set(kind branch)
            direct_target("${operands}" target)
        endif()
    else()
        # 32-bit ARM and Thumb-2: a condition code and a width may follow
        # the mnemonic (bne.n, blx, popne, ldr.w).
        set(cond "(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?")
        set(width "(\\.[nw])?")
        set(first_operand "")
        if(operands MATCHES "^([^,]+)")
            string(STRIP "${CMAKE_MATCH_1}" first_operand)
        endif()
        if(mnemonic MATCHES "^b${cond}${width}$" OR mnemonic MATCHES "^cbn?z$")
            set(kind branch)
            direct_target("${operands}" target)
        elseif(mnemonic MATCHES "^blx?${cond}${width}$")
            set(kind call)
            if(NOT operands MATCHES "^(r[0-9]+|sb|sl|fp|ip|sp|lr)$")
                direct_target("${operands}" target)
            endif()
        elseif(mnemonic MATCHES "^(svc|swi|smc|hvc)${cond}$")
            set(kind kernel)
        elseif(mnemonic MATCHES "^bx${cond}${width}$")
            if(operands STREQUAL "lr")
                set(kind return)
            else()
                set(kind indirect)
            endif()
        elseif(mnemonic MATCHES "^(bxj|tbb|tbh)${cond}${width}$")
            set(kind indirect)
        elseif(mnemonic MATCHES "^pop${cond}${width}$" AND operands MATCHES "[{ ,]pc}")
            # The return address saved by the prologue goes back into pc.
            set(kind return)
        elseif(mnemonic MATCHES "^ldm(ia|fd)?${cond}${width}$" AND operands MATCHES "^sp!, {.*pc}$")
            set(kind return)
        elseif(mnemonic MATCHES "^ldm" AND operands MATCHES "pc}")
            set(kind indirect)
        elseif(first_operand STREQUAL "pc" AND NOT mnemonic MATCHES "^(cmp|cmn|tst|teq|str|push|stm)")
            if(mnemonic MATCHES "^mov${cond}${width}$" AND operands STREQUAL "pc, lr")
                set(kind return)
            else()
                set(kind indirect)
            endif()
        endif()
    endif()
    set(${kind_variable} ${kind} PARENT_SCOPE)
    set(${target_variable} "${target}" PARENT_SCOPE)
endfunction()

# The x86 instruction set an instruction needs beyond SSE2, the baseline,
# from its encoding first: the bytes objdump prints, legacy prefixes (and
# REX) skipped, give VEX (C4, C5), EVEX (62) and XOP (8F), where 32-bit code
# decodes the same first bytes as les, lds, bound and pop. Then
#   AVX-512  EVEX (every instruction on a 512-bit register has it) or a
#            mask register (%k0-%k7, also in VEX-encoded kmov): no path may
#            use it
#   XOP      AMD's XOP: no path may use it
#   AVX      every other VEX-encoded instruction
#   SSE3, SSSE3, SSE4.1, SSE4.2  by the mnemonic of a legacy-encoded one
#   SSE2     anything else.
# Levels in the order of X86_LEVELS, each machine with one having those
# before; AVX-512 and XOP lie beyond every level a path may have.
set(X86_LEVELS SSE2 SSE3 SSSE3 SSE4.1 SSE4.2 AVX)
set(SSE3_MNEMONICS addsubpd addsubps haddpd haddps hsubpd hsubps lddqu movddup movshdup movsldup monitor mwait
    fisttps fisttpl fisttpll)
set(SSSE3_MNEMONICS pabsb pabsw pabsd psignb psignw psignd pshufb phaddw phaddd phaddsw phsubw phsubd phsubsw
    pmaddubsw pmulhrsw palignr)
set(SSE41_MNEMONICS blendpd blendps blendvpd blendvps dppd dpps extractps insertps movntdqa mpsadbw packusdw
    pblendvb pblendw pcmpeqq pextrb pextrd pextrq phminposuw pinsrb pinsrd pinsrq pmaxsb pmaxsd pmaxud pmaxuw
    pminsb pminsd pminud pminuw pmuldq pmulld ptest roundpd roundps roundsd roundss
    pmovsxbw pmovsxbd pmovsxbq pmovsxwd pmovsxwq pmovsxdq pmovzxbw pmovzxbd pmovzxbq pmovzxwd pmovzxwq pmovzxdq)
set(SSE42_MNEMONICS pcmpestri pcmpestrm pcmpistri pcmpistrm pcmpgtq crc32 crc32b crc32w crc32l crc32q)
# Mnemonics of the lists that 32-bit code cannot have.
set(X86_64_MNEMONICS pextrq pinsrq crc32q)

# The encoding of an instruction from its bytes (as objdump prints them,
# "c5 f8 77") and its mnemonic: legacy, vex, evex or xop.
function(x86_encoding_of bytes mnemonic variable)
    set(opcode "${bytes} ")
    while(opcode MATCHES "^(66|67|f2|f3|2e|36|3e|26|64|65|f0|4[0-9a-f]) (.*)$")
        set(opcode "${CMAKE_MATCH_2}")
    endwhile()
    set(encoding legacy)
    if(opcode MATCHES "^c[45] " AND NOT mnemonic MATCHES "^l[de]s[lw]?$")
        set(encoding vex)
    elseif(opcode MATCHES "^62 " AND NOT mnemonic MATCHES "^bound[lw]?$")
        set(encoding evex)
    elseif(opcode MATCHES "^8f " AND NOT mnemonic MATCHES "^pop[lqw]?$")
        set(encoding xop)
    endif()
    set(${variable} ${encoding} PARENT_SCOPE)
endfunction()

function(x86_level_of bytes mnemonic operands variable)
    x86_encoding_of("${bytes}" "${mnemonic}" encoding)
    set(level SSE2)
    if(encoding STREQUAL "evex")
        set(level "AVX-512 (EVEX)")
    elseif(operands MATCHES "%k[0-7]")
        set(level "AVX-512 (a mask register)")
    elseif(encoding STREQUAL "xop")
        set(level XOP)
    elseif(encoding STREQUAL "vex")
        set(level AVX)
    elseif(mnemonic IN_LIST SSE3_MNEMONICS)
        set(level SSE3)
    elseif(mnemonic IN_LIST SSSE3_MNEMONICS)
        set(level SSSE3)
    elseif(mnemonic IN_LIST SSE41_MNEMONICS OR (mnemonic STREQUAL "pextrw" AND bytes MATCHES "0f 3a 15 "))
        # pextrw to memory is SSE4.1's encoding; to a register, SSE2's.
        set(level SSE4.1)
    elseif(mnemonic IN_LIST SSE42_MNEMONICS)
        set(level SSE4.2)
    endif()
    set(${variable} ${level} PARENT_SCOPE)
endfunction()

# An instruction that writes the floating-point control register (a regular
# expression for the instruction as objdump prints it): MXCSR on x86 (the
# x87 control word is the x87 rule's), FPCR on aarch64, FPSCR on arm.
function(control_register_write set variable)
    if(set STREQUAL "aarch64")
        set(${variable} "^msr[ \t]+fpcr," PARENT_SCOPE)
    elseif(set STREQUAL "arm")
        set(${variable} "^vmsr[ \t]+fpscr," PARENT_SCOPE)
    else()
        set(${variable} "^v?ldmxcsr " PARENT_SCOPE)
    endif()
endfunction()

# An x86 mnemonic of the x87 unit: all of them begin with f (fld, fninit,
# fchs, fcompp, fnstcw, fxsave, ...), with or without operands; no SSE or
# general-purpose mnemonic does.
set(X86_X87_MNEMONIC "^f[a-z0-9]*$")
# Operands that leave the upper halves of the vector registers dirty: any
# 256- or 512-bit register among them.
set(X86_WIDE_REGISTER "%[yz]mm")

# The highest level a path's needs (as the list writes them, CPU_... joined
# by |) allow: AVX2 brings every level before it.
function(x86_level_allowed needs variable)
    set(level SSE2)
    if(needs MATCHES "CPU_AVX2")
        set(level AVX)
    elseif(needs MATCHES "CPU_SSSE3")
        set(level SSSE3)
    endif()
    set(${variable} ${level} PARENT_SCOPE)
endfunction()
