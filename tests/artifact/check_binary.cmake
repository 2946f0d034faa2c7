# Proofs on the built library, read with the toolchain's own binutils:
#  - it is a binary of the expected kind: PE32 for 32-bit x86 Windows, PE32+
#    for x86-64 Windows, ELF64 for x86-64 Linux with its SONAME;
#  - its exports are exactly the four functions, by their plain names;
#  - it imports only what every system has;
#  - every DSP function, of every path, contains no call instruction and
#    jumps nowhere outside itself, so it cannot allocate, lock or call out;
#  - neither the DSP functions nor the setter touch the x87 unit, whose
#    control word hosts change; the SSE2 path has no VEX-encoded
#    instruction, so that it runs on processors without AVX, and the AVX2
#    path clears the upper register halves before it returns;
#  - on 32-bit Windows (only there are there two conventions) the exports
#    are cdecl: undecorated symbols whose code returns with a plain ret,
#    leaving the arguments to the caller.
#   cmake -DLIBRARY=... -DOBJDUMP=... -DNM=... -DFORMAT=pei-i386|pei-x86-64|elf64-x86-64
#         [-DSONAME=...] -P check_binary.cmake
cmake_minimum_required(VERSION 3.25)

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
set(problems "")

function(tool_output variable)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${errors}")
    endif()
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

function(problem text)
    set(problems "${problems}\n  ${text}" PARENT_SCOPE)
endfunction()

# Instructions of one function, as "mnemonic operands" lines.
function(instructions_of symbol variable)
    tool_output(lines ${OBJDUMP} -d --no-show-raw-insn --disassemble=${symbol} ${LIBRARY})
    set(found "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^ *[0-9a-f]+:\t(.*)$")
            list(APPEND found "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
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
    tool_output(symbols ${NM} -D --defined-only ${LIBRARY})
    foreach(line IN LISTS symbols)
        if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
            list(APPEND exported "${CMAKE_MATCH_1}")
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

# The DSP functions (stdcall on 32-bit Windows, so decorated there).
foreach(dsp monoBoostDspSse2 stereoBoostDspSse2 monoBoostDspAvx2 stereoBoostDspAvx2)
    set(symbol ${dsp})
    if(STDCALL_DECORATION)
        set(symbol _${dsp}@20)
    endif()
    instructions_of(${symbol} code)
    list(LENGTH code count)
    if(count EQUAL 0)
        problem("no code found for ${symbol}")
    endif()
    foreach(instruction IN LISTS code)
        if(instruction MATCHES "^call")
            problem("${symbol} calls out: ${instruction}")
        elseif(instruction MATCHES "^j[a-z]+ .*<([^>+]+)" AND NOT CMAKE_MATCH_1 STREQUAL symbol)
            problem("${symbol} jumps out: ${instruction}")
        elseif(dsp MATCHES "Sse2$" AND instruction MATCHES "^v")
            problem("${symbol} needs AVX: ${instruction}")
        endif()
    endforeach()
    expect_no_x87(${symbol} "${code}")
    if(dsp MATCHES "Avx2$" AND NOT code MATCHES "(^|;)vzeroupper")
        problem("${symbol} returns with the upper register halves dirty")
    endif()
    message(STATUS "${symbol}: ${count} instructions, no call, no x87")
endforeach()

set(setter kelvraHelper_audio_setBoostPercentages)
if(STDCALL_DECORATION)
    set(setter _${setter})
endif()
instructions_of(${setter} code)
if(NOT code MATCHES "ldmxcsr")
    problem("${setter} does not set the SSE control word for its arithmetic")
endif()
expect_no_x87(${setter} "${code}")

# cdecl exports on 32-bit Windows.
if(STDCALL_DECORATION)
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
endif()

if(problems)
    message(FATAL_ERROR "${LIBRARY}:${problems}")
endif()
