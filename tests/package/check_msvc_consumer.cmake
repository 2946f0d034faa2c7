# A host built with MSVC-style tools against the installed package: a CMake
# project with clang in MSVC mode finds the package, whose imported target
# must then link lib/kelvraHelper.lib through lld-link (with SafeSEH on x86,
# which mingw's own import library breaks). The program must import the four
# plain names from kelvraHelper.dll, and it runs under Wine beside the DLL
# with the audio-library stand-in in system/.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DGENERATOR=... -DCLANG=... -DDLLTOOL=...
#         -DARCH=x86|x64|arm64 -DREADOBJ=... -DEMULATOR=a|b|c -DSTANDIN_DIR=... -DMAKE_TONE=...
#         -P check_msvc_consumer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()

set(out ${WORK_DIR}/run)
file(MAKE_DIRECTORY ${out}/system)
install_or_unpack(prefix)

if(ARCH STREQUAL "x86")
    set(target i686-pc-windows-msvc)
    set(machine i386)
    # stdcall names carry their argument bytes; -k keeps them off the imports.
    set(kernel32 "ExitProcess@4\nGetStdHandle@4\nWriteFile@20\nLoadLibraryA@4\nGetProcAddress@8\n")
    set(kill_at -k)
else()
    if(ARCH STREQUAL "arm64")
        set(target aarch64-pc-windows-msvc)
        set(machine arm64)
    else()
        set(target x86_64-pc-windows-msvc)
        set(machine i386:x86-64)
    endif()
    set(kernel32 "ExitProcess\nGetStdHandle\nWriteFile\nLoadLibraryA\nGetProcAddress\n")
    set(kill_at "")
endif()
file(WRITE ${WORK_DIR}/kernel32.def "LIBRARY KERNEL32.dll\nEXPORTS\n${kernel32}")
run(${DLLTOOL} -m ${machine} ${kill_at} -d ${WORK_DIR}/kernel32.def -l ${WORK_DIR}/kernel32.lib)

set(build ${WORK_DIR}/build)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/toolchain-clang-msvc.cmake -DKELVRA_CLANG=${CLANG} -DKELVRA_MSVC_TARGET=${target}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_ROOT_PATH=${prefix} -DKELVRA_KERNEL32_LIBRARY=${WORK_DIR}/kernel32.lib)
run(${CMAKE_COMMAND} --build ${build} --verbose)
string(REGEX MATCH "[^\n]*-o consumer\\.exe[^\n]*" link_line "${last_output}")
if(NOT link_line MATCHES "lld-link" OR NOT link_line MATCHES "/lib/kelvraHelper\\.lib")
    message(FATAL_ERROR "the consumer was not linked by lld-link against kelvraHelper.lib:\n${link_line}")
endif()
file(COPY ${build}/consumer.exe DESTINATION ${out})

# The program binds the four exports of kelvraHelper.dll by their plain names
# (as llvm-readobj lists them: GNU objdump lists only the first import of
# each DLL of an ARM64 image).
run(${READOBJ} --coff-imports ${out}/consumer.exe)
string(REGEX MATCH "Name: kelvraHelper\\.dll\n[^}]*" imports "${last_output}")
foreach(name kelvraHelper_initialize kelvraHelper_audio_loadFile kelvraHelper_audio_getLoadedFileChannels
        kelvraHelper_audio_setBoostPercentages)
    if(NOT imports MATCHES "Symbol: ${name} \\(")
        message(FATAL_ERROR "consumer.exe does not import ${name} by that name:\n${imports}")
    endif()
endforeach()

file(COPY ${prefix}/bin/kelvraHelper.dll DESTINATION ${out})
file(COPY ${STANDIN_DIR}/bass.dll ${STANDIN_DIR}/bass_fx.dll DESTINATION ${out}/system)
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${MAKE_TONE} stereo.wav 2 0.1 WORKING_DIRECTORY ${out} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot make the stereo test file (${result})")
endif()
execute_process(COMMAND ${emulator} ${out}/consumer.exe WORKING_DIRECTORY ${out}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "consumer.exe: ${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "consumer.exe failed (${result})")
endif()
remove_work_dir()
