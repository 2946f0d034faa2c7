# Two clean clones of HEAD, in folders of different path lengths, built one
# after the other by scripts/release.sh with different TMPDIR and umask,
# must give the same SHA256SUMS over the release archives, and the same
# library files in their build folders. On a difference it names the first
# differing file and byte.
#   cmake -DPROJECT_SOURCE=... -DWORK_DIR=... -P check_reproducible.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()

set(first ${WORK_DIR}/a)
set(second ${WORK_DIR}/a-second-clone-in-a-folder/with-a-longer-path/b)
foreach(clone ${first} ${second})
    run(git clone --quiet ${PROJECT_SOURCE} ${clone})
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR}/tmp-a ${WORK_DIR}/tmp-second)

function(release clone umask tmp)
    run(${CMAKE_COMMAND} -E env TMPDIR=${tmp} sh -c "umask ${umask} && exec bash scripts/release.sh dist"
        WORKING_DIRECTORY ${clone})
endfunction()
release(${first} 022 ${WORK_DIR}/tmp-a)
# A different time of day for the second build.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 2)
release(${second} 077 ${WORK_DIR}/tmp-second)

# The first difference of two files, as "file: byte N".
function(first_difference name a b)
    execute_process(COMMAND cmp ${a} ${b} OUTPUT_VARIABLE output ERROR_VARIABLE output
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    message(FATAL_ERROR "not reproducible: ${name} differs: ${output}")
endfunction()

# The package and the debug archive of each target.
set(TARGETS win32 win64 linux-x86_64 linux-aarch64 linux-armhf linux-i686)
file(STRINGS ${first}/dist/SHA256SUMS sums)
foreach(target IN LISTS TARGETS)
    foreach(suffix "" -debug)
        if(NOT sums MATCHES "  kelvraHelper-[^ ;]+-${target}${suffix}\\.(zip|tar\\.gz)(;|$)")
            message(FATAL_ERROR "SHA256SUMS has no ${target}${suffix} archive:\n${sums}")
        endif()
    endforeach()
endforeach()
list(LENGTH sums count)
list(LENGTH TARGETS targets)
math(EXPR expected "2 * ${targets}")
if(NOT count EQUAL expected)
    message(FATAL_ERROR "SHA256SUMS covers ${count} archives, not the ${targets} packages and their debug archives")
endif()
file(READ ${first}/dist/SHA256SUMS first_sums)
file(READ ${second}/dist/SHA256SUMS second_sums)
if(NOT first_sums STREQUAL second_sums)
    foreach(line IN LISTS sums)
        string(REGEX REPLACE "^[0-9a-f]+  " "" name "${line}")
        file(SHA256 ${first}/dist/${name} a)
        file(SHA256 ${second}/dist/${name} b)
        if(NOT a STREQUAL b)
            first_difference(${name} ${first}/dist/${name} ${second}/dist/${name})
        endif()
    endforeach()
    message(FATAL_ERROR "not reproducible: SHA256SUMS differ\n${first_sums}\n${second_sums}")
endif()

file(GLOB_RECURSE built RELATIVE ${first} ${first}/build/release-*/bin/*kelvraHelper*)
list(LENGTH built count)
if(count LESS expected)
    message(FATAL_ERROR "found only these library files in the release build folders: ${built}")
endif()
foreach(file IN LISTS built)
    if(IS_SYMLINK ${first}/${file})
        continue()
    endif()
    file(SHA256 ${first}/${file} a)
    file(SHA256 ${second}/${file} b)
    if(NOT a STREQUAL b)
        first_difference(${file} ${first}/${file} ${second}/${file})
    endif()
endforeach()
message(STATUS "reproducible: the same SHA256SUMS from both clones\n${first_sums}and the same ${count} library files in their build folders")
remove_work_dir()
