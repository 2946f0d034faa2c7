# Installs the build into a fresh prefix and builds the consumer the way a
# Linux project without CMake does, from what pkg-config says; the program
# must ask for the library by its SONAME and run.
# It also names the commit that BUILD-INFO names.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE=... -DPKG_CONFIG=... -DCOMPILER=...
#         -DVERSION=... -DPLATFORM=... [-DEMULATOR=a|b|c] -P check_pkgconfig.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_docs.cmake)
make_fresh_work_dir()

install_or_unpack(prefix)

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(${PKG_CONFIG} --modversion kelvraHelper)
if(NOT last_output STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config reports version ${last_output}, the build is ${VERSION}")
endif()
read_build_info(${prefix} ${VERSION} ${PLATFORM} commit)
run(${PKG_CONFIG} --variable=commit kelvraHelper)
if(NOT last_output STREQUAL commit)
    message(FATAL_ERROR "pkg-config names commit ${last_output}, BUILD-INFO ${commit}")
endif()
run(${PKG_CONFIG} --cflags --libs kelvraHelper)
separate_arguments(flags UNIX_COMMAND "${last_output}")
message(STATUS "pkg-config --cflags --libs kelvraHelper: ${last_output}")

set(program ${WORK_DIR}/consumer)
run(${COMPILER} -std=c99 -Wall -Werror "-DEXPECTED_VERSION=\"${VERSION}\"" ${SOURCE} ${flags} -o ${program})
run(readelf -d ${program})
string(REGEX MATCH "^[0-9]+" major ${VERSION})
if(NOT last_output MATCHES "NEEDED[^\n]*\\[libkelvraHelper\\.so\\.${major}\\]")
    message(FATAL_ERROR "the program does not ask for libkelvraHelper.so.${major}:\n${last_output}")
endif()
set(ENV{LD_LIBRARY_PATH} ${prefix}/lib)
string(REPLACE "|" ";" emulator "${EMULATOR}")
run(${emulator} ${program})
message(STATUS "consumer: ${last_output}")
remove_work_dir()
