# On a target without a C runtime (ARM64 Windows), the library needs none of
# it in any build type a host may choose: built alone in each, it links
# (without a runtime, an undefined memcpy or memset of the compiler's would
# fail the link, and so would a stack probe) and imports KERNEL32.dll and
# nothing else.
#   cmake -DPROJECT_SOURCE=... -DWORK_DIR=... -DTOOLCHAIN_FILE=... -DOBJDUMP=... -DGENERATOR=...
#         -P check_build_types.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../package/run.cmake)
make_fresh_work_dir()
# None is what a host's own build has when it names no type.
foreach(type IN ITEMS Debug Release MinSizeRel RelWithDebInfo "")
    set(build ${WORK_DIR}/build-${type})
    run(${CMAKE_COMMAND} -S ${PROJECT_SOURCE} -B ${build} -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
        -DCMAKE_BUILD_TYPE=${type} -DKELVRA_HELPER_BUILD_TESTS=OFF -DKELVRA_HELPER_BUILD_EXAMPLES=OFF
        -DKELVRA_HELPER_BUILD_BENCHMARKS=OFF -DKELVRA_HELPER_INSTALL=OFF)
    run(${CMAKE_COMMAND} --build ${build} --target kelvraHelper)
    file(GLOB_RECURSE library ${build}/kelvraHelper.dll)
    if(NOT library)
        message(FATAL_ERROR "build type '${type}': no kelvraHelper.dll in ${build}")
    endif()
    run(${OBJDUMP} -p ${library})
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${last_output}")
    if(NOT imports STREQUAL "DLL Name: KERNEL32.dll")
        message(FATAL_ERROR "build type '${type}': the library imports [${imports}], not KERNEL32.dll alone")
    endif()
    message(STATUS "build type '${type}': links without a runtime, imports KERNEL32.dll alone")
endforeach()
remove_work_dir()
