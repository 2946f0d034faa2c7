# Proofs on the built library, read with the toolchain's own binutils:
#  - it is a binary of the expected kind: PE32 for 32-bit x86 Windows, PE32+
#    for x86-64 Windows, ELF for Linux (x86-64, i686, aarch64, armhf) with
#    its SONAME;
#  - its exports are exactly the four functions, by their plain names, on
#    Windows with ordinals from 1, one slot each, and (with TIME_STAMP) the
#    build's time stamp in the file header and the export directory;
#  - it imports only what every system has;
#  - every DSP function, of every path, calls nothing (directly, through a
#    register or into the kernel), branches only to its own instructions
#    and never through a register or memory, so it cannot allocate, lock
#    or call out (instruction_rules.cmake reads each instruction set and
#    names every rule);
#  - the setter sets the floating-point control register for its
#    arithmetic (MXCSR on x86, FPCR on aarch64, FPSCR on arm);
#  - neither the DSP functions nor the setter touch the x87 unit, whose
#    control word hosts change; a path uses no instruction of a set its
#    needs do not name (SSE3, SSSE3, SSE4.1, SSE4.2, or AVX for every
#    VEX-encoded one; AVX2 names them all) and none of AVX-512 or XOP,
#    which no path needs, each known by its encoding, so that it runs on
#    every processor that has what it needs; and a path that needs AVX
#    clears the upper register halves (vzeroupper) on the way to every
#    return after any 256- or 512-bit register, so that no caller pays the
#    transition penalty;
#  - on 32-bit Windows (only there are there two conventions) the exports
#    are cdecl: undecorated symbols whose code returns with a plain ret,
#    leaving the arguments to the caller.
# The boost paths come from the library's list of them (PATH_LIST). With
# SCOPE=functions only the checks of single functions run (the DSP
# functions of the list and the setter), as the check's self-test runs them
# on fixture libraries that have nothing else of the library.
#   cmake -DLIBRARY=... -DOBJDUMP=... -DNM=... [-DDWARFDUMP=...]
#         -DFORMAT=pei-i386|pei-x86-64|pei-aarch64-little|elf64-x86-64|elf32-i386|elf64-littleaarch64|elf32-littlearm
#         -DPATH_LIST=.../boost_path_list.h [-DSONAME=...] [-DTIME_STAMP=seconds] [-DSTRIPPED=ON]
#         [-DSCOPE=library|functions]
#         -P check_binary.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/instruction_rules.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/memory_accesses.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../BoostPathList.cmake)
if(NOT SCOPE)
    set(SCOPE library)
endif()
if(FORMAT MATCHES "aarch64")
    set(instruction_set aarch64)
elseif(FORMAT MATCHES "arm")
    set(instruction_set arm)
else()
    set(instruction_set x86)
endif()

set(word_size 4)
if(FORMAT MATCHES "64")
    set(word_size 8)
endif()

# x86 instructions are up to 15 bytes long: objdump prints each on one line
# with all its bytes.
set(insn_width "")
if(instruction_set STREQUAL "x86")
    set(insn_width --insn-width=15)
endif()

# The version node of the exports on ELF (the export map's).
set(VERSION_NODE KELVRA_HELPER_1)
set(WINDOWS OFF)
set(STDCALL_DECORATION OFF)
if(FORMAT MATCHES "^pei-")
    set(WINDOWS ON)
endif()
if(FORMAT STREQUAL "pei-i386")
    set(STDCALL_DECORATION ON)
endif()

set(EXPORTS
    kelvraHelper_audio_getLoadedFileChannels
    kelvraHelper_audio_loadFile
    kelvraHelper_audio_setBoostPercentages
    kelvraHelper_initialize
)

function(tool_output variable)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${errors}")
    endif()
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

# Kept in a global property, so that a check inside a function reports too.
function(problem text)
    set_property(GLOBAL APPEND_STRING PROPERTY KELVRA_BINARY_PROBLEMS "\n  ${text}")
endfunction()

function(report_problems)
    get_property(problems GLOBAL PROPERTY KELVRA_BINARY_PROBLEMS)
    if(problems)
        message(FATAL_ERROR "${LIBRARY}:${problems}")
    endif()
endfunction()

# Instructions of one function, as "mnemonic operands" lines, their
# addresses (hexadecimal, without 0x or leading zeros) and their encodings
# (the bytes as objdump prints them, "c5 f8 77"; a word on ARM) in the same
# order.
# Found by its symbol, or, with DWARFDUMP, between the bounds its DWARF
# debug information gives (lld's ARM64 images carry a PDB record or a
# symbol table, not both).
function(instructions_of symbol variable addresses_variable encodings_variable)
    if(DWARFDUMP)
        tool_output(entry ${DWARFDUMP} --name=${symbol} --debug-info ${LIBRARY})
        string(JOIN "\n" entry ${entry})
        if(entry MATCHES "DW_AT_low_pc\t\\((0x[0-9a-f]+)\\)\n[ ]*DW_AT_high_pc\t\\((0x[0-9a-f]+)\\)")
            tool_output(lines ${OBJDUMP} -d ${insn_width} --start-address=${CMAKE_MATCH_1}
                --stop-address=${CMAKE_MATCH_2} ${LIBRARY})
        else()
            set(lines "")
        endif()
    else()
        tool_output(lines ${OBJDUMP} -d ${insn_width} --disassemble=${symbol} ${LIBRARY})
    endif()
    set(found "")
    set(addresses "")
    set(encodings "")
    set(headers 0)
    foreach(line IN LISTS lines)
        # objdump goes on into the functions that follow where they have
        # no global symbol (on PE files): the next function's heading ends
        # this one.
        if(line MATCHES "^[0-9a-f]+ <.*>:$")
            math(EXPR headers "${headers} + 1")
            if(headers GREATER 1)
                break()
            endif()
        endif()
        # A PE file's import thunks follow the last function of .text with no
        # symbol of their own between: the function has ended there.
        if(line MATCHES "^ *[0-9a-f]+:\t[0-9a-f ]+\tjmp +\\*.*<__imp_")
            break()
        endif()
        if(line MATCHES "^ *0*([0-9a-f]+):\t([0-9a-f]+( [0-9a-f]+)*) *\t(.*)$")
            list(APPEND addresses "${CMAKE_MATCH_1}")
            list(APPEND encodings "${CMAKE_MATCH_2}")
            list(APPEND found "${CMAKE_MATCH_4}")
        elseif(line MATCHES "^ *0*([0-9a-f]+):\t")
            message(FATAL_ERROR "cannot read this line of ${symbol}: ${line}")
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
    set(${addresses_variable} "${addresses}" PARENT_SCOPE)
    set(${encodings_variable} "${encodings}" PARENT_SCOPE)
endfunction()

# A call that 32-bit x86 position-independent code makes to learn its own
# address, allowed on i686 Linux alone: the thunk must be exactly the load of
# its return address and the return, touching nothing else.
function(is_pc_thunk_call operands result_variable)
    set(${result_variable} OFF PARENT_SCOPE)
    if(NOT FORMAT STREQUAL "elf32-i386" OR NOT operands MATCHES "<(__x86\\.get_pc_thunk\\.([a-z]+))>$")
        return()
    endif()
    set(thunk ${CMAKE_MATCH_1})
    set(register ${CMAKE_MATCH_2})
    instructions_of(${thunk} code addresses encodings)
    # What follows the ret is the padding up to the next function.
    set(body "")
    foreach(index 0 1)
        list(GET code ${index} instruction)
        split_instruction(x86 "${instruction}" mnemonic operands)
        list(APPEND body "${mnemonic} ${operands}")
    endforeach()
    if(body STREQUAL "mov (%esp),%e${register};ret ")
        set(${result_variable} ON PARENT_SCOPE)
    else()
        problem("${CHECKED_SYMBOL} calls ${thunk}, which is not the plain program-counter thunk: ${body}")
    endif()
endfunction()

# No return of the function may be reached with the upper register halves
# possibly dirty: followed along every path of the function's control flow
# from its entry, an instruction that names a 256- or 512-bit register
# dirties them, vzeroupper clears them, and every ret must be reached clean. A jump through
# a register or memory (a fault of its own) is taken to go anywhere in the
# function.
function(expect_vzeroupper_before_every_return symbol code addresses)
    list(LENGTH code count)
    math(EXPR last "${count} - 1")
    set(index -1)
    foreach(instruction address IN ZIP_LISTS code addresses)
        math(EXPR index "${index} + 1")
        set(index_of_${address} ${index})
        set(instruction_${index} "${instruction}")
        set(address_${index} ${address})
        set(state_${index} 0)  # 0 not reached, 1 clean, 2 possibly dirty
    endforeach()
    set(state_0 1)
    set(work 0)
    set(returns 0)
    list(LENGTH work pending)
    while(pending GREATER 0)
        list(POP_FRONT work index)
        set(instruction "${instruction_${index}}")
        set(state ${state_${index}})
        split_instruction(x86 "${instruction}" mnemonic operands)
        if(mnemonic MATCHES "^vzero(upper|all)$")
            set(state 1)
        elseif(operands MATCHES "${X86_WIDE_REGISTER}")
            set(state 2)
        endif()
        math(EXPR next "${index} + 1")
        classify_instruction(x86 "${instruction}" kind target)
        set(successors "")
        if(kind STREQUAL "return")
            math(EXPR returns "${returns} + 1")
            if(state EQUAL 2)
                set(address ${address_${index}})
                problem("${symbol} can return at ${address} with the upper register halves dirty")
            endif()
        elseif(kind STREQUAL "indirect")
            foreach(any RANGE ${last})
                list(APPEND successors ${any})
            endforeach()
        elseif(kind STREQUAL "branch")
            set(successors ${index_of_${target}})
            if(NOT instruction MATCHES "^jmp")
                list(APPEND successors ${next})
            endif()
        elseif(next LESS count)
            set(successors ${next})
        endif()
        foreach(successor IN LISTS successors)
            if(state GREATER state_${successor})
                set(state_${successor} ${state})
                list(APPEND work ${successor})
            endif()
        endforeach()
        list(LENGTH work pending)
    endwhile()
    if(returns EQUAL 0)
        problem("${symbol} reaches no return")
    endif()
endfunction()

# The x87 unit, whose control word hosts change.
function(expect_no_x87 symbol code)
    foreach(instruction IN LISTS code)
        split_instruction(x86 "${instruction}" mnemonic operands)
        if(mnemonic MATCHES "${X86_X87_MNEMONIC}")
            problem("${symbol} uses the x87 unit: ${instruction}")
        endif()
    endforeach()
endfunction()

# The factor word, which the setter writes and the DSP functions read: each
# of its accesses that the check follows (memory_accesses.cmake) one
# access of all 8 bytes, which no other core sees in part, so that no frame
# is boosted by the factors of two settings. FACTOR_WORD is its address,
# as the setter's store gives it.
function(expect_whole_factor_store symbol code addresses encodings)
    memory_accesses(${instruction_set} ${word_size} "${code}" "${addresses}" "${encodings}" accesses unfollowed)
    foreach(index IN LISTS unfollowed)
        list(GET code ${index} instruction)
        problem("${symbol} stores outside its stack frame through an address the check cannot follow: ${instruction}")
    endforeach()
    set(word "")
    set(stores 0)
    foreach(access IN LISTS accesses)
        string(REPLACE "|" ";" access "${access}")
        list(GET access 0 index)
        list(GET access 1 store)
        list(GET access 2 address)
        list(GET access 3 width)
        list(GET access 4 count)
        list(GET access 5 whole)
        if(NOT store)
            continue()
        endif()
        math(EXPR stores "${stores} + 1")
        if(word STREQUAL "" OR address LESS word)
            set(word ${address})
        endif()
        list(GET code ${index} instruction)
        if(NOT width EQUAL 8 OR NOT count EQUAL 1 OR NOT whole)
            problem("${symbol} does not store the factor word in one 8-byte access: ${instruction}")
        elseif(stores GREATER 1)
            problem("${symbol} does not store the factor word in one 8-byte access: it stores again, ${instruction}")
        endif()
    endforeach()
    if(word STREQUAL "")
        if(NOT unfollowed)
            problem("${symbol} stores nothing outside its stack frame: no factor word")
        endif()
    else()
        math(EXPR word "${word}" OUTPUT_FORMAT HEXADECIMAL)
        message(STATUS "${symbol} stores the factor word at ${word} in ${stores} store(s)")
    endif()
    set(FACTOR_WORD "${word}" PARENT_SCOPE)
endfunction()

function(expect_whole_factor_reads symbol code addresses encodings)
    if(FACTOR_WORD STREQUAL "")
        message(STATUS "${symbol}: no factor word to check its reads against (the setter's is not known)")
        return()
    endif()
    memory_accesses(${instruction_set} ${word_size} "${code}" "${addresses}" "${encodings}" accesses unfollowed)
    math(EXPR word_end "${FACTOR_WORD} + 8")
    set(whole_reads 0)
    set(first_half_reads 0)
    foreach(access IN LISTS accesses)
        string(REPLACE "|" ";" access "${access}")
        list(GET access 0 index)
        list(GET access 2 address)
        list(GET access 3 width)
        list(GET access 4 count)
        list(GET access 5 whole)
        if(width EQUAL 0)
            set(width 1)  # a width the check does not know: at least its address
        endif()
        math(EXPR end "${address} + ${width} * ${count}")
        if(end LESS_EQUAL FACTOR_WORD OR address GREATER_EQUAL word_end)
            continue()
        endif()
        if(address EQUAL FACTOR_WORD AND width EQUAL 8 AND count EQUAL 1 AND whole)
            math(EXPR whole_reads "${whole_reads} + 1")
        elseif(address EQUAL FACTOR_WORD AND width EQUAL 4 AND count EQUAL 1)
            # The first factor alone, for a mono stream's compare.
            math(EXPR first_half_reads "${first_half_reads} + 1")
        else()
            list(GET code ${index} instruction)
            problem("${symbol} reads the factor word other than whole or by its first half alone: ${instruction}")
        endif()
    endforeach()
    if(whole_reads EQUAL 0)
        problem("${symbol} never reads the factor word whole")
    endif()
    message(STATUS "${symbol} reads the factor word whole ${whole_reads} time(s), its first half ${first_half_reads}")
endfunction()

# One DSP function: nothing leaves it, and on x86 it uses only the
# instructions its path's needs allow.
function(check_dsp_function symbol needs)
    instructions_of(${symbol} code addresses encodings)
    set(CHECKED_SYMBOL ${symbol})
    list(LENGTH code count)
    if(count EQUAL 0)
        problem("no code found for ${symbol}")
        return()
    endif()
    foreach(address IN LISTS addresses)
        set(own_${address} ON)
    endforeach()
    if(instruction_set STREQUAL "x86")
        x86_level_allowed("${needs}" allowed)
        list(FIND X86_LEVELS ${allowed} allowed_rank)
    endif()
    foreach(instruction bytes IN ZIP_LISTS code encodings)
        classify_instruction(${instruction_set} "${instruction}" kind target)
        split_instruction(${instruction_set} "${instruction}" mnemonic operands)
        if(kind STREQUAL "kernel")
            problem("${symbol} enters the kernel: ${instruction}")
        elseif(kind STREQUAL "call")
            is_pc_thunk_call("${operands}" thunk)
            if(thunk)
                continue()
            elseif(target)
                problem("${symbol} calls out: ${instruction}")
            else()
                problem("${symbol} calls through a register: ${instruction}")
            endif()
        elseif(kind STREQUAL "branch" AND NOT own_${target})
            problem("${symbol} jumps out: ${instruction}")
        elseif(kind STREQUAL "indirect")
            problem("${symbol} jumps through a register: ${instruction}")
        elseif(instruction_set STREQUAL "x86")
            x86_level_of("${bytes}" "${mnemonic}" "${operands}" level)
            list(FIND X86_LEVELS "${level}" rank)
            if(rank EQUAL -1)
                problem("${symbol} uses ${level}: ${instruction} (${bytes})")
            elseif(rank GREATER allowed_rank)
                problem("${symbol} needs ${level}: ${instruction} (${bytes})")
            endif()
        endif()
    endforeach()
    control_register_write(${instruction_set} control_write)
    foreach(instruction IN LISTS code)
        if(instruction MATCHES "${control_write}")
            problem("${symbol} writes the floating-point control register: ${instruction}")
        endif()
    endforeach()
    expect_whole_factor_reads(${symbol} "${code}" "${addresses}" "${encodings}")
    if(instruction_set STREQUAL "x86")
        expect_no_x87(${symbol} "${code}")
        if(needs MATCHES "AVX")
            expect_vzeroupper_before_every_return(${symbol} "${code}" "${addresses}")
        endif()
    endif()
    message(STATUS "${symbol} (needs ${needs}): ${count} instructions, no call or branch out")
endfunction()

if(SCOPE STREQUAL "library")
    # Kind of binary, exports and imports.
    tool_output(headers ${OBJDUMP} -p ${LIBRARY})
    string(JOIN "\n" header_text ${headers})
    if(NOT header_text MATCHES "file format ${FORMAT}\n")
        problem("not a ${FORMAT} binary")
    endif()
    if(FORMAT STREQUAL "pei-i386" AND NOT header_text MATCHES "Magic[ \t]+010b[ \t]+\\(PE32\\)")
        problem("not PE32")
    elseif(FORMAT STREQUAL "pei-x86-64" AND NOT header_text MATCHES "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)")
        problem("not PE32+")
    elseif(SONAME AND NOT header_text MATCHES "SONAME +${SONAME}\n")
        problem("its SONAME is not ${SONAME}")
    endif()
    message(STATUS "format: ${FORMAT}")
    set(exported "")
    set(imported "")
    if(WINDOWS)
        set(allowed_imports KERNEL32.dll msvcrt.dll)
        set(in_names OFF)
        foreach(line IN LISTS headers)
            if(line MATCHES "Ordinal/Name Pointer")
                set(in_names ON)
            elseif(in_names AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
                list(APPEND exported "${CMAKE_MATCH_1}")
            elseif(in_names AND line STREQUAL "")
                set(in_names OFF)
            endif()
            if(line MATCHES "DLL Name: (.+)$")
                list(APPEND imported "${CMAKE_MATCH_1}")
            endif()
        endforeach()
    else()
        set(allowed_imports libc.so.6 libm.so.6 libgcc_s.so.1 libstdc++.so.6 ld-linux-x86-64.so.2 ld-linux.so.2
            ld-linux-aarch64.so.1 ld-linux-armhf.so.3)
        foreach(line IN LISTS headers)
            if(line MATCHES "^ *NEEDED +(.+)$")
                list(APPEND imported "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        # Every export carries the version node of the export map; the node
        # itself shows as an absolute symbol.
        tool_output(symbols ${NM} -D --defined-only ${LIBRARY})
        foreach(line IN LISTS symbols)
            if(line MATCHES "^0+ A ${VERSION_NODE}$")
                continue()
            elseif(line MATCHES "^[0-9a-f]+ [A-Za-z] ([^@]+)@@${VERSION_NODE}$")
                list(APPEND exported "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
                list(APPEND exported "${CMAKE_MATCH_1}")
                problem("${CMAKE_MATCH_1} is not under the version node ${VERSION_NODE}")
            endif()
        endforeach()
    endif()
    list(SORT exported)
    if(NOT exported STREQUAL EXPORTS)
        problem("exports are [${exported}], not [${EXPORTS}]")
    endif()
    if(WINDOWS)
        # Ordinals 1 to 4, one slot each, as GNU ld writes them.
        execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE raw_headers)
        if(NOT raw_headers MATCHES "Ordinal Base[ \t]+1\n")
            problem("its export table's ordinal base is not 1")
        endif()
        # From objdump's own text: a CMake list of its lines would join
        # those that hold brackets.
        string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] \\+base" slots "${raw_headers}")
        list(LENGTH slots slot_count)
        list(LENGTH EXPORTS export_count)
        if(NOT slot_count EQUAL export_count)
            problem("its export address table has ${slot_count} slots for ${export_count} exports")
        endif()
        # The build's time stamp in the file header and in the export
        # directory, where TIME_STAMP gives it.
        if(DEFINED TIME_STAMP)
            math(EXPR expected "${TIME_STAMP}" OUTPUT_FORMAT HEXADECIMAL)
            string(REGEX REPLACE "^0x" "" expected "${expected}")
            file(READ ${LIBRARY} lfanew OFFSET 60 LIMIT 4 HEX)
            string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" lfanew "${lfanew}")
            math(EXPR at "0x${lfanew} + 8")
            file(READ ${LIBRARY} stamp OFFSET ${at} LIMIT 4 HEX)
            string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" stamp "${stamp}")
            string(REGEX REPLACE "^0+" "" stamp "${stamp}")
            string(REGEX REPLACE "^0+" "" expected "${expected}")
            if(NOT stamp STREQUAL expected)
                problem("its header's time stamp is 0x${stamp}, not the build's 0x${expected}")
            endif()
            if(NOT raw_headers MATCHES "Time/Date stamp[ \t]+0*${expected}\n")
                problem("its export directory's time stamp is not the build's 0x${expected}")
            endif()
        endif()
    endif()
    foreach(library IN LISTS imported)
        if(NOT library IN_LIST allowed_imports)
            problem("imports ${library}")
        endif()
    endforeach()
    message(STATUS "exports: ${exported}")
    message(STATUS "imports: ${imported}")
endif()

# A stripped library (as shipped) has no symbols to find functions by: its
# code is checked to be the build's, byte for byte, by the archive checks.
if(STRIPPED)
    message(STATUS "stripped: the checks of single functions are for the unstripped build")
    report_problems()
    return()
endif()

# The setter, first: where it stores the factor word is what the DSP
# functions' reads are checked against.
set(setter kelvraHelper_audio_setBoostPercentages)
if(STDCALL_DECORATION)
    set(setter _${setter})
endif()
instructions_of(${setter} setter_code setter_addresses setter_encodings)
expect_whole_factor_store(${setter} "${setter_code}" "${setter_addresses}" "${setter_encodings}")

# The DSP functions of every boost path in the library's list that this
# instruction set has (the list's blocks for KELVRA_X86 and KELVRA_ARM, and
# the lines outside them), stdcall on 32-bit Windows, so decorated there.
boost_paths_of(${PATH_LIST} ${instruction_set} paths path_needs)
foreach(id needs IN ZIP_LISTS paths path_needs)
    foreach(dsp monoBoostDsp${id} stereoBoostDsp${id})
        set(symbol ${dsp})
        if(STDCALL_DECORATION)
            set(symbol _${dsp}@20)
        endif()
        check_dsp_function(${symbol} "${needs}")
    endforeach()
endforeach()
if(NOT paths)
    problem("no boost path found in ${PATH_LIST}")
endif()
message(STATUS "paths checked: ${paths}")

# The setter's own arithmetic runs under the control register it sets.
set(code "${setter_code}")
control_register_write(${instruction_set} control_write)
if(instruction_set STREQUAL "aarch64")
    set(control_multiply "fmul")
    set(control_register FPCR)
elseif(instruction_set STREQUAL "arm")
    set(control_multiply "vmul")
    set(control_register FPSCR)
else()
    set(control_multiply "v?mulsd")
    set(control_register MXCSR)
    expect_no_x87(${setter} "${code}")
endif()
# Set before the arithmetic: the first write to the register comes before
# the first multiply (a write after it, such as restoring the caller's state
# alone, leaves the arithmetic to the caller's state).
set(write_at -1)
set(multiply_at -1)
set(index 0)
foreach(instruction IN LISTS code)
    if(write_at EQUAL -1 AND instruction MATCHES "${control_write}")
        set(write_at ${index})
    elseif(multiply_at EQUAL -1 AND instruction MATCHES "^${control_multiply}")
        set(multiply_at ${index})
    endif()
    math(EXPR index "${index} + 1")
endforeach()
if(write_at EQUAL -1)
    problem("${setter} does not set the floating-point control register (${control_register}) for its arithmetic")
elseif(multiply_at EQUAL -1)
    problem("${setter} has no floating-point multiply (${control_multiply}) to check against its ${control_register} write")
elseif(write_at GREATER multiply_at)
    problem("${setter} does not set the floating-point control register (${control_register}) for its arithmetic: its first write (instruction ${write_at}) follows its first multiply (${multiply_at})")
else()
    message(STATUS "${setter} sets ${control_register} before its arithmetic")
endif()

# cdecl exports on 32-bit Windows, the only target with two conventions.
if(NOT SCOPE STREQUAL "library")
    message(STATUS "functions only: the exports' calling convention is the library's check")
elseif(NOT STDCALL_DECORATION)
    message(STATUS "one calling convention on ${FORMAT}: the cdecl check is for 32-bit Windows only")
else()
    tool_output(symbols ${NM} ${LIBRARY})
    foreach(name IN LISTS EXPORTS)
        set(found OFF)
        foreach(line IN LISTS symbols)
            if(line MATCHES " T _${name}(@[0-9]+)?$")
                set(found ON)
                if(CMAKE_MATCH_1)
                    problem("${name} is stdcall (${CMAKE_MATCH_1})")
                endif()
            endif()
        endforeach()
        if(NOT found)
            problem("no symbol for ${name}")
        endif()
        instructions_of(_${name} code addresses encodings)
        foreach(instruction IN LISTS code)
            if(instruction MATCHES "^ret +\\$")
                problem("${name} pops its arguments: ${instruction}")
            endif()
        endforeach()
    endforeach()
    message(STATUS "32-bit Windows: the exports are cdecl")
endif()

report_problems()
