# A package of one platform, found by a build of another (here this
# machine's own compiler, for x86-64 Linux), is passed over at find_package:
#  - alone, it stops that build at configure, and the message names both
#    platforms, rather than the linker failing with "file in wrong format";
#  - first of two prefixes (with SEARCH, the second a package of this
#    machine's platform, built here from the source), find_package goes on
#    to the second and the consumer links against it and runs.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=<consumer> -DGENERATOR=... -DPLATFORM=<package's>
#         -DHOST_PLATFORM=<this machine's> [-DARCHIVE=ON]
#         [-DSEARCH=ON -DPROJECT_SOURCE=...] -P check_wrong_platform.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()
install_or_unpack(prefix)

if(NOT SEARCH)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${prefix}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    string(REGEX REPLACE "[ \t\n]+" " " said "${output}${errors}")
    if(result EQUAL 0)
        message(FATAL_ERROR "a ${HOST_PLATFORM} build configured with the ${PLATFORM} package:\n${output}${errors}")
    endif()
    if(NOT said MATCHES "considered but not accepted: [^ ]*/kelvraHelperConfig.cmake, version: [0-9.]+ \\(for ${PLATFORM}, but this build targets ${HOST_PLATFORM}\\)")
        message(FATAL_ERROR "the ${HOST_PLATFORM} build failed without naming both platforms:\n${output}${errors}")
    endif()
    message(STATUS "refused, naming both: ${PLATFORM} package, ${HOST_PLATFORM} build")
    remove_work_dir()
    return()
endif()

# The package of this machine's platform: the library alone, built and
# installed from the same source.
set(host_prefix ${WORK_DIR}/host-prefix)
run(${CMAKE_COMMAND} -S ${PROJECT_SOURCE} -B ${WORK_DIR}/host-build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DKELVRA_HELPER_BUILD_TESTS=OFF -DKELVRA_HELPER_BUILD_EXAMPLES=OFF -DKELVRA_HELPER_BUILD_BENCHMARKS=OFF
    -DKELVRA_HELPER_INSTALL=ON)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/host-build)
run(${CMAKE_COMMAND} --install ${WORK_DIR}/host-build --prefix ${host_prefix})

set(consumer ${WORK_DIR}/consumer)
# The two prefixes as one list, through an initial cache (on a command line
# the list would be split into two arguments).
file(WRITE ${WORK_DIR}/prefixes.cmake "set(CMAKE_PREFIX_PATH \"${prefix};${host_prefix}\" CACHE PATH \"\")\n")
run(${CMAKE_COMMAND} -C ${WORK_DIR}/prefixes.cmake -S ${SOURCE_DIR} -B ${consumer} -G ${GENERATOR})
file(STRINGS ${consumer}/CMakeCache.txt found REGEX "^kelvraHelper_DIR:")
if(NOT found STREQUAL "kelvraHelper_DIR:PATH=${host_prefix}/lib/cmake/kelvraHelper")
    message(FATAL_ERROR "with the ${PLATFORM} package first and a ${HOST_PLATFORM} one second, find_package took "
        "${found}, not ${host_prefix}")
endif()
run(${CMAKE_COMMAND} --build ${consumer})
run(${consumer}/consumer)
message(STATUS "passed over the ${PLATFORM} package for the ${HOST_PLATFORM} one: ${last_output}")
remove_work_dir()
