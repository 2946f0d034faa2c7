# Installs the build into a fresh prefix, builds the consumer against it with
# the build's own compiler settings, and runs it.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DGENERATOR=...
#         [-DTOOLCHAIN_FILE=...] [-DEMULATOR=a|b|c] -P check_package.cmake
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}")
    endif()
    set(last_output "${output}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(consumer_build ${WORK_DIR}/consumer)
file(REMOVE_RECURSE ${WORK_DIR})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file include/kelvraHelper.h lib/cmake/kelvraHelper/kelvraHelperConfig.cmake)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "the package lacks ${file}")
    endif()
endforeach()

set(configure_args -S ${SOURCE_DIR} -B ${consumer_build} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})
if(TOOLCHAIN_FILE)
    # A cross build finds packages below its root paths.
    list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_FIND_ROOT_PATH=${prefix})
endif()
run(${CMAKE_COMMAND} ${configure_args})
run(${CMAKE_COMMAND} --build ${consumer_build})

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(GLOB program ${consumer_build}/consumer ${consumer_build}/consumer.exe)
run(${emulator} ${program})
message(STATUS "consumer: ${last_output}")
