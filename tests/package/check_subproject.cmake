# Configures and builds a host project that adds kelvraHelper to its own
# build: only the library is built (no test, tool, example or benchmark), it
# lands in the host's output folder, none of the project's settings reach
# the host's target, installing the host installs nothing of the library,
# and the host runs.
#   cmake -DPROJECT_SOURCE=... -DWORK_DIR=... -DSOURCE_DIR=... -DGENERATOR=...
#         [-DTOOLCHAIN_FILE=...] [-DEMULATOR=a|b|c] [-DHOST_RUNTIME=a|b|c] -P check_subproject.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()

set(build ${WORK_DIR}/build)
target_configure_args(configure_args)
list(APPEND configure_args -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -DKELVRA_HELPER_SOURCE=${PROJECT_SOURCE})
run(${CMAKE_COMMAND} ${configure_args})
run(${CMAKE_COMMAND} --build ${build} --verbose)
set(build_log "${last_output}")

file(GLOB_RECURSE built_programs ${build}/*.exe ${build}/*.dll ${build}/*.so ${build}/out/*)
list(FILTER built_programs EXCLUDE REGEX
    "/CMakeFiles/|(kelvraHelper\\.dll|libkelvraHelper\\.so[.0-9]*|/host(\\.exe)?)(\\.debug)?$|/kelvraHelper\\.pdb$")
if(built_programs)
    message(FATAL_ERROR "a host's build built more than the library:\n${built_programs}")
endif()
# The library where the host's own output folders say.
file(GLOB library ${build}/out/kelvraHelper.dll ${build}/out/libkelvraHelper.so)
if(NOT library)
    message(FATAL_ERROR "the library is not beside the host's program in ${build}/out")
endif()
# Installing the host installs its program and nothing of the library.
run(${CMAKE_COMMAND} --install ${build} --prefix ${WORK_DIR}/installed)
file(GLOB_RECURSE installed RELATIVE ${WORK_DIR}/installed ${WORK_DIR}/installed/*)
if(NOT installed MATCHES "^bin/host(\\.exe)?$")
    message(FATAL_ERROR "installing the host installed more than its program: ${installed}")
endif()
# The host's own compile line has none of the project's flags.
string(REGEX MATCH "[^\n]*consumer\\.c[^\n]*" host_compile "${build_log}")
if(host_compile MATCHES "-Wextra|-msse2|-fno-gnu-unique|KELVRA_HELPER_BUILD")
    message(FATAL_ERROR "the project's settings reached the host's target:\n${host_compile}")
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(GLOB_RECURSE program ${build}/host ${build}/host.exe)
run(${emulator} ${program})
message(STATUS "host: ${last_output}")
remove_work_dir()
