# The package for host authors: the library (stripped, with its debug
# information in a file beside it), its import libraries and module
# definition file on Windows, the header, a CMake package configuration,
# and on Linux a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(KELVRA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelvraHelper)

install(TARGETS kelvraHelper EXPORT kelvraHelperTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
)
install(FILES ${KELVRA_HELPER_INCLUDE_DIR}/kelvraHelper.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/src/kelvraHelper.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
    if(KELVRA_MSVC_IMPORT_LIBRARY)
        install(FILES ${KELVRA_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
    set(installed_library ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:kelvraHelper>)
else()
    set(installed_library ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:kelvraHelper>)
endif()

# What ships carries no debug information; the debug file beside it does,
# and the library names it, so that debuggers find it.
if(CMAKE_OBJCOPY)
    install(CODE "
        set(library \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed_library}\")
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug \"\${library}\" \"\${library}.debug\"
            COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-debug --strip-unneeded
            \"--add-gnu-debuglink=\${library}.debug\" \"\${library}\" COMMAND_ERROR_IS_FATAL ANY)
        message(STATUS \"Stripped: \${library}, debug information in \${library}.debug\")
    ")
endif()

install(EXPORT kelvraHelperTargets NAMESPACE kelvraHelper:: DESTINATION ${KELVRA_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kelvraHelperConfig.cmake.in
    ${PROJECT_BINARY_DIR}/kelvraHelperConfig.cmake
    INSTALL_DESTINATION ${KELVRA_PACKAGE_DIR}
    PATH_VARS CMAKE_INSTALL_LIBDIR
)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelvraHelperConfigVersion.cmake
    COMPATIBILITY SameMajorVersion
)
install(FILES
    ${PROJECT_BINARY_DIR}/kelvraHelperConfig.cmake
    ${PROJECT_BINARY_DIR}/kelvraHelperConfigVersion.cmake
    DESTINATION ${KELVRA_PACKAGE_DIR}
)

if(NOT WIN32)
    # Relative to the file itself, so that the package can be installed
    # under any prefix.
    set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    file(RELATIVE_PATH KELVRA_PC_TO_PREFIX /prefix/${pc_dir} /prefix)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/kelvraHelper.pc.in ${PROJECT_BINARY_DIR}/kelvraHelper.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/kelvraHelper.pc DESTINATION ${pc_dir})
endif()
