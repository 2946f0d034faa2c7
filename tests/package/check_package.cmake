# Installs the build into a fresh prefix (or, with ARCHIVE, unpacks its
# release archives into a fresh folder), checks what a host author gets,
# builds the consumer against it with the build's own compiler settings
# through find_package, and runs it.
# What the package says of itself is checked too (package_docs.cmake).
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DGENERATOR=... -DOBJDUMP=...
#         -DWINDOWS=ON|OFF -DMSVC_IMPORT_LIBRARY=0|1 -DVERSION=... -DPLATFORM=... [-DARCHIVE=ON]
#         [-DTOOLCHAIN_FILE=...] [-DEMULATOR=a|b|c] [-DHOST_RUNTIME=a|b|c] -P check_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_docs.cmake)
make_fresh_work_dir()

set(consumer_build ${WORK_DIR}/consumer)

install_or_unpack(prefix)
set(expected include/kelvraHelper.h lib/cmake/kelvraHelper/kelvraHelperConfig.cmake
    lib/cmake/kelvraHelper/kelvraHelperConfigVersion.cmake
    share/doc/kelvraHelper/LICENSE share/doc/kelvraHelper/CHANGELOG.md share/doc/kelvraHelper/README.md)
if(WINDOWS)
    set(library bin/kelvraHelper.dll)
    list(APPEND expected lib/kelvraHelper.dll.a lib/kelvraHelper.def)
    if(MSVC_IMPORT_LIBRARY)
        list(APPEND expected lib/kelvraHelper.lib)
    endif()
else()
    set(library lib/libkelvraHelper.so.${VERSION})
    string(REGEX MATCH "^[0-9]+" major ${VERSION})
    list(APPEND expected lib/libkelvraHelper.so lib/libkelvraHelper.so.${major} lib/pkgconfig/kelvraHelper.pc)
endif()
list(APPEND expected ${library} ${library}.debug)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "the package lacks ${file}")
    endif()
endforeach()

# The shipped library has no debug information but names the file that has.
run(${OBJDUMP} -h ${prefix}/${library})
if(last_output MATCHES "\\.debug_info")
    message(FATAL_ERROR "${library} still carries debug information")
endif()
if(NOT last_output MATCHES "\\.gnu_debuglink")
    message(FATAL_ERROR "${library} does not name its debug file")
endif()
# Nor a symbol table: the exports are in the dynamic symbols (ELF) or the
# export table (PE), which objdump -t does not list.
run(${OBJDUMP} -t ${prefix}/${library})
string(REGEX REPLACE "^.*SYMBOL TABLE:[ \n]*(no symbols)?" "" symbols "${last_output}")
string(STRIP "${symbols}" symbols)
if(NOT symbols STREQUAL "")
    message(FATAL_ERROR "${library} keeps a symbol table:\n${symbols}")
endif()
run(${OBJDUMP} -h ${prefix}/${library}.debug)
if(NOT last_output MATCHES "\\.debug_info")
    message(FATAL_ERROR "${library}.debug holds no debug information")
endif()

# The stand-in of the audio library is for tests: no file of the package
# bears a name the host would load as the real one.
file(GLOB_RECURSE audio_libraries RELATIVE ${prefix} ${prefix}/*bass*)
if(audio_libraries)
    message(FATAL_ERROR "the package holds files by the audio library's names: ${audio_libraries}")
endif()

check_readme_paths(${prefix} "${WINDOWS}" ${VERSION})
check_readme_names_every_file(${prefix} "${WINDOWS}" ${VERSION})
check_readme_checksums(${prefix})
if(NOT WINDOWS)
    check_readme_glibc(${prefix} ${PLATFORM} ${library} ${OBJDUMP})
endif()
check_changelog_heading(${prefix} ${VERSION})
read_build_info(${prefix} ${VERSION} ${PLATFORM} commit)
message(STATUS "BUILD-INFO: commit ${commit}")

target_configure_args(configure_args)
list(APPEND configure_args -S ${SOURCE_DIR} -B ${consumer_build} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})
if(TOOLCHAIN_FILE)
    # A cross build finds packages below its root paths: the README's
    # advice, which works whatever roots the toolchain file sets.
    list(APPEND configure_args -DkelvraHelper_DIR=${prefix}/lib/cmake/kelvraHelper)
endif()
run(${CMAKE_COMMAND} ${configure_args})
if(NOT last_output MATCHES "kelvraHelper commit: ${commit}\n")
    message(FATAL_ERROR "the CMake package does not name BUILD-INFO's commit ${commit}:\n${last_output}")
endif()
run(${CMAKE_COMMAND} --build ${consumer_build})

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(GLOB program ${consumer_build}/consumer ${consumer_build}/consumer.exe)
run(${emulator} ${program})
message(STATUS "consumer: ${last_output}")
remove_work_dir()
