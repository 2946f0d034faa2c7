# The package for host authors: the library (stripped, with its debug
# information in a file beside it), its import libraries and module
# definition file on Windows, the header, a CMake package configuration, on
# Linux a pkg-config file, and the licence, changelog and a README for host
# authors. Two install components: "library" (everything a host needs) and
# "debug" (the debug file), which CPack packs into the release archives
# kelvraHelper-<version>-<platform> and kelvraHelper-<version>-<platform>-debug.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The debug file of the built library, made beside it once it is linked;
# the time stamp objcopy writes into a PE file comes from the build's time.
set(KELVRA_DEBUG_FILE $<TARGET_FILE:kelvraHelper>.debug)
if(CMAKE_OBJCOPY)
    add_custom_command(TARGET kelvraHelper POST_BUILD
        COMMAND ${KELVRA_WITH_SOURCE_DATE} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:kelvraHelper>
            ${KELVRA_DEBUG_FILE}
        COMMENT "Keeping the debug information of the library in $<TARGET_FILE_NAME:kelvraHelper>.debug"
        VERBATIM)
endif()
# The linker's time stamps (PE header, export directory) too.
string(REPLACE ";" " " kelvra_link_launcher "${KELVRA_WITH_SOURCE_DATE}")
set_property(TARGET kelvraHelper PROPERTY RULE_LAUNCH_LINK "${kelvra_link_launcher}")

if(NOT KELVRA_HELPER_INSTALL)
    return()
endif()

set(KELVRA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelvraHelper)
set(KELVRA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvraHelper)
# Fixed modes, whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS kelvraHelper EXPORT kelvraHelperTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT library
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
)
install(FILES ${KELVRA_HELPER_INCLUDE_DIR}/kelvraHelper.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT library)
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/src/kelvraHelper.def DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
    if(KELVRA_MSVC_IMPORT_LIBRARY)
        install(FILES ${KELVRA_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
    endif()
    set(library_dir ${CMAKE_INSTALL_BINDIR})
else()
    set(library_dir ${CMAKE_INSTALL_LIBDIR})
endif()
set(installed_library ${library_dir}/$<TARGET_FILE_NAME:kelvraHelper>)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${KELVRA_DOC_DIR}
    COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/doc/host-authors.md DESTINATION ${KELVRA_DOC_DIR} RENAME README.md
    COMPONENT library)
# The hosts in other languages: C# (P/Invoke) and Python (ctypes).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/ DESTINATION ${KELVRA_DOC_DIR}/bindings COMPONENT library
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Both archives name the commit they were built from, each in a file of its
# own, so that the debug archive unpacks beside the main one with no file
# in common.
install(FILES ${KELVRA_BUILD_INFO_DIR}/BUILD-INFO DESTINATION ${KELVRA_DOC_DIR} COMPONENT library)
install(FILES ${KELVRA_BUILD_INFO_DIR}/BUILD-INFO DESTINATION ${KELVRA_DOC_DIR} RENAME BUILD-INFO-debug
    COMPONENT debug)

# What ships carries no debug information; the debug file beside it does,
# and the library names it, so that debuggers find it; on Windows the PDB
# too, which the DLL names.
if(KELVRA_PDB_FILE)
    install(FILES ${KELVRA_PDB_FILE} DESTINATION ${library_dir} COMPONENT debug)
endif()
# A shared object keeps the dynamic symbols it exports and drops the rest; a
# DLL, whose exports are its export table, keeps no COFF symbol table at all
# (the linker leaves its import symbols there).
if(WIN32)
    set(strip_options --strip-all)
else()
    set(strip_options --strip-debug --strip-unneeded)
endif()
if(CMAKE_OBJCOPY)
    install(FILES ${KELVRA_DEBUG_FILE} DESTINATION ${library_dir} COMPONENT debug)
    install(CODE "
        set(kelvra_stripped \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed_library}\")
        execute_process(COMMAND ${KELVRA_WITH_SOURCE_DATE} \"${CMAKE_OBJCOPY}\" ${strip_options}
            \"--add-gnu-debuglink=${KELVRA_DEBUG_FILE}\" \"\${kelvra_stripped}\" COMMAND_ERROR_IS_FATAL ANY)
        message(STATUS \"Stripped: \${kelvra_stripped}, debug information in its .debug file\")
    " COMPONENT library)
endif()

install(EXPORT kelvraHelperTargets NAMESPACE kelvraHelper:: DESTINATION ${KELVRA_PACKAGE_DIR} COMPONENT library)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kelvraHelperConfig.cmake.in
    ${PROJECT_BINARY_DIR}/kelvraHelperConfig.cmake
    INSTALL_DESTINATION ${KELVRA_PACKAGE_DIR}
    PATH_VARS CMAKE_INSTALL_LIBDIR
)
# The version file: CMake's SameMajorVersion rule, which the platform check
# beside it includes (its own check of the pointer size is left out: the
# platform says more).
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelvraHelperSameMajorVersion.cmake
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT
)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kelvraHelperConfigVersion.cmake.in
    ${PROJECT_BINARY_DIR}/kelvraHelperConfigVersion.cmake @ONLY)
install(FILES
    ${PROJECT_BINARY_DIR}/kelvraHelperConfig.cmake
    ${PROJECT_BINARY_DIR}/kelvraHelperConfigVersion.cmake
    ${PROJECT_BINARY_DIR}/kelvraHelperSameMajorVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/kelvraHelperPlatform.cmake
    ${KELVRA_BUILD_INFO_DIR}/kelvraHelperBuildInfo.cmake
    DESTINATION ${KELVRA_PACKAGE_DIR}
    COMPONENT library
)

if(KELVRA_PC_FILE)
    install(FILES ${KELVRA_PC_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/ReleaseArchives.cmake)
