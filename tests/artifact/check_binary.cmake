# Proofs on the built library, read with the toolchain's own binutils:
#  - it is a binary of the expected kind: PE32 for 32-bit x86 Windows, PE32+
#    for x86-64 Windows, ELF64 for x86-64 Linux with its SONAME;
#  - its exports are exactly the four functions, by their plain names;
#  - it imports only what every system has;
#  - every DSP function, of every path, contains no call instruction and
#    jumps nowhere outside itself, so it cannot allocate, lock or call out;
#  - neither the DSP functions nor the setter touch the x87 unit, whose
#    control word hosts change; a path that needs no AVX feature has no
#    VEX-encoded instruction, so that it runs on processors without AVX, and
#    a path that needs one clears the upper register halves (vzeroupper)
#    on the way to every return, so that no caller pays the transition
#    penalty;
#  - on 32-bit Windows (only there are there two conventions) the exports
#    are cdecl: undecorated symbols whose code returns with a plain ret,
#    leaving the arguments to the caller.
# The boost paths come from the library's list of them (PATH_LIST).
#   cmake -DLIBRARY=... -DOBJDUMP=... -DNM=... -DFORMAT=pei-i386|pei-x86-64|elf64-x86-64
#         -DPATH_LIST=.../boost_path_list.h [-DSONAME=...] [-DSTRIPPED=ON] -P check_binary.cmake
cmake_minimum_required(VERSION 3.25)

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

# Instructions of one function, as "mnemonic operands" lines, and if asked
# their addresses (hexadecimal, without 0x) in the same order.
function(instructions_of symbol variable)
    tool_output(lines ${OBJDUMP} -d --no-show-raw-insn --disassemble=${symbol} ${LIBRARY})
    set(found "")
    set(addresses "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^ *([0-9a-f]+):\t(.*)$")
            list(APPEND addresses "${CMAKE_MATCH_1}")
            list(APPEND found "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
    if(ARGC GREATER 2)
        set(${ARGV2} "${addresses}" PARENT_SCOPE)
    endif()
endfunction()

# The instructions that an epilogue may have between vzeroupper and ret: the
# stack and the saved registers put back, on 64-bit Windows the callee-saved
# XMM registers too (VEX-128 moves, which leave the upper halves clear).
set(EPILOGUE_PATTERN "^(pop|push|lea|mov|add|sub|leave|nop|xchg|endbr|vmov[a-z]* [^%]*\\(%[a-z0-9]+\\),%xmm[0-9]+$)")

# Every ret of the function must be preceded, in its epilogue, by a
# vzeroupper that no jump skips: walking back from the ret, only epilogue
# instructions may stand before the vzeroupper, and no jump of the function
# may land between the two.
function(expect_vzeroupper_before_every_return symbol code addresses)
    set(targets "")
    foreach(instruction IN LISTS code)
        if(instruction MATCHES "^j[a-z]+ +([0-9a-f]+) <")
            list(APPEND targets "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(LENGTH code count)
    set(returns 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        list(GET code ${index} instruction)
        if(NOT instruction MATCHES "^ret")
            continue()
        endif()
        math(EXPR returns "${returns} + 1")
        list(GET addresses ${index} ret_address)
        set(cleared OFF)
        set(at ${index})
        while(at GREATER 0)
            list(GET addresses ${at} address)
            if(address IN_LIST targets AND NOT at EQUAL index)
                problem("${symbol}: a jump lands at ${address}, between vzeroupper and the ret at ${ret_address}")
                break()
            endif()
            math(EXPR at "${at} - 1")
            list(GET code ${at} before)
            if(before MATCHES "^vzeroupper")
                set(cleared ON)
                break()
            elseif(NOT before MATCHES "${EPILOGUE_PATTERN}")
                break()
            endif()
        endwhile()
        if(NOT cleared)
            problem("${symbol} returns at ${ret_address} with the upper register halves dirty")
        endif()
    endforeach()
    if(returns EQUAL 0)
        problem("${symbol}: no return found")
    endif()
endfunction()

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
    set(allowed_imports libc.so.6 libm.so.6 libgcc_s.so.1 libstdc++.so.6 ld-linux-x86-64.so.2)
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
foreach(library IN LISTS imported)
    if(NOT library IN_LIST allowed_imports)
        problem("imports ${library}")
    endif()
endforeach()
message(STATUS "exports: ${exported}")
message(STATUS "imports: ${imported}")

# x87 instructions all begin with f (fld, fstp, fnstcw, ...); no SSE or
# general-purpose mnemonic does.
function(expect_no_x87 symbol code)
    foreach(instruction IN LISTS code)
        if(instruction MATCHES "^f[a-z0-9]* ")
            problem("${symbol} uses the x87 unit: ${instruction}")
        endif()
    endforeach()
endfunction()

# A stripped library (as shipped) has no symbols to find functions by: its
# code is checked to be the build's, byte for byte, by the archive checks.
if(STRIPPED)
    message(STATUS "stripped: the checks of single functions are for the unstripped build")
    get_property(problems GLOBAL PROPERTY KELVRA_BINARY_PROBLEMS)
    if(problems)
        message(FATAL_ERROR "${LIBRARY}:${problems}")
    endif()
    return()
endif()

# The DSP functions of every boost path in the library's list (stdcall on
# 32-bit Windows, so decorated there).
file(STRINGS ${PATH_LIST} entries REGEX "^BOOST_PATH\\(")
set(paths "")
foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^BOOST_PATH\\(([A-Za-z0-9_]+), \"([^\"]+)\", ([^,]+), ([^)]+)\\)$")
        message(FATAL_ERROR "${PATH_LIST}: cannot read the entry ${entry}")
    endif()
    set(id ${CMAKE_MATCH_1})
    set(needs "${CMAKE_MATCH_3}")
    list(APPEND paths ${id})
    foreach(dsp monoBoostDsp${id} stereoBoostDsp${id})
        set(symbol ${dsp})
        if(STDCALL_DECORATION)
            set(symbol _${dsp}@20)
        endif()
        instructions_of(${symbol} code addresses)
        list(LENGTH code count)
        if(count EQUAL 0)
            problem("no code found for ${symbol}")
        endif()
        foreach(instruction IN LISTS code)
            if(instruction MATCHES "^call")
                problem("${symbol} calls out: ${instruction}")
            elseif(instruction MATCHES "^j[a-z]+ .*<([^>+]+)" AND NOT CMAKE_MATCH_1 STREQUAL symbol)
                problem("${symbol} jumps out: ${instruction}")
            elseif(NOT needs MATCHES "AVX" AND instruction MATCHES "^v")
                problem("${symbol} needs AVX: ${instruction}")
            endif()
        endforeach()
        expect_no_x87(${symbol} "${code}")
        if(needs MATCHES "AVX")
            expect_vzeroupper_before_every_return(${symbol} "${code}" "${addresses}")
        endif()
        message(STATUS "${symbol} (needs ${needs}): ${count} instructions, no call, no x87")
    endforeach()
endforeach()
if(NOT paths)
    problem("no boost path found in ${PATH_LIST}")
endif()

set(setter kelvraHelper_audio_setBoostPercentages)
if(STDCALL_DECORATION)
    set(setter _${setter})
endif()
instructions_of(${setter} code)
if(NOT code MATCHES "ldmxcsr")
    problem("${setter} does not set the SSE control word for its arithmetic")
endif()
expect_no_x87(${setter} "${code}")

# cdecl exports on 32-bit Windows, the only target with two conventions.
if(NOT STDCALL_DECORATION)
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
        instructions_of(_${name} code)
        foreach(instruction IN LISTS code)
            if(instruction MATCHES "^ret +\\$")
                problem("${name} pops its arguments: ${instruction}")
            endif()
        endforeach()
    endforeach()
    message(STATUS "32-bit Windows: the exports are cdecl")
endif()

get_property(problems GLOBAL PROPERTY KELVRA_BINARY_PROBLEMS)
if(problems)
    message(FATAL_ERROR "${LIBRARY}:${problems}")
endif()
