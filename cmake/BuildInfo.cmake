# The commit the build comes from, named in the DLL's version resource, the
# package's BUILD-INFO, its CMake package (kelvraHelper_COMMIT) and its .pc
# file. Worked out at every build by cmake/build-info.cmake, which writes
# into KELVRA_BUILD_INFO_DIR only what has changed. Included by
# src/CMakeLists.txt once the library target exists.
# Git is looked for whatever else the build knows (SOURCE_DATE_EPOCH, say).
find_package(Git QUIET)
set(KELVRA_BUILD_INFO_DIR ${PROJECT_BINARY_DIR}/build-info)
set(kelvra_build_info_outputs
    ${KELVRA_BUILD_INFO_DIR}/kelvraHelper_build_info.h
    ${KELVRA_BUILD_INFO_DIR}/BUILD-INFO
    ${KELVRA_BUILD_INFO_DIR}/kelvraHelperBuildInfo.cmake
)
set(kelvra_pc_args "")
if(NOT WIN32)
    include(GNUInstallDirs)
    set(KELVRA_PC_FILE ${KELVRA_BUILD_INFO_DIR}/kelvraHelper.pc)
    list(APPEND kelvra_build_info_outputs ${KELVRA_PC_FILE})
    # Relative to the file itself, so that the package can be installed
    # under any prefix.
    file(RELATIVE_PATH kelvra_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    set(kelvra_pc_args -DPC_TEMPLATE=${PROJECT_SOURCE_DIR}/cmake/kelvraHelper.pc.in -DPC_OUTPUT=${KELVRA_PC_FILE}
        -DKELVRA_PC_TO_PREFIX=${kelvra_pc_to_prefix} -DCMAKE_INSTALL_LIBDIR=${CMAKE_INSTALL_LIBDIR}
        -DCMAKE_INSTALL_INCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR} "-DPROJECT_DESCRIPTION=${PROJECT_DESCRIPTION}"
        -DPROJECT_VERSION=${PROJECT_VERSION})
endif()
add_custom_target(kelvraHelper_build_info
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${KELVRA_BUILD_INFO_DIR}
        -DVERSION=${PROJECT_VERSION} -DPLATFORM=${KELVRA_PLATFORM} -DEPOCH=${KELVRA_SOURCE_DATE_EPOCH}
        "-DGIT=${GIT_EXECUTABLE}" ${kelvra_pc_args} -P ${PROJECT_SOURCE_DIR}/cmake/build-info.cmake
    BYPRODUCTS ${kelvra_build_info_outputs}
    COMMENT "Naming the commit of this build"
    VERBATIM)
add_dependencies(kelvraHelper kelvraHelper_build_info)
