# A package of one platform, found by a build of another (here this
# machine's own compiler, for x86-64 Linux), stops that build at configure,
# naming both platforms, rather than at link time with the linker's "file
# in wrong format".
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=<consumer> -DGENERATOR=... -DPLATFORM=<package's>
#         -DHOST_PLATFORM=<this machine's> [-DARCHIVE=ON] -P check_wrong_platform.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()
install_or_unpack(prefix)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DkelvraHelper_DIR=${prefix}/lib/cmake/kelvraHelper
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX REPLACE "[ \t\n]+" " " said "${output}${errors}")
if(result EQUAL 0)
    message(FATAL_ERROR "a ${HOST_PLATFORM} build configured with the ${PLATFORM} package:\n${output}${errors}")
endif()
if(NOT said MATCHES "is for ${PLATFORM}, but this build targets ${HOST_PLATFORM}")
    message(FATAL_ERROR "the ${HOST_PLATFORM} build failed without naming both platforms:\n${output}${errors}")
endif()
message(STATUS "refused, naming both: ${PLATFORM} package, ${HOST_PLATFORM} build")
remove_work_dir()
