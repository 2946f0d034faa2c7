# The release archives, made by CPack from the two install components:
#   kelvraHelper-<version>-<platform>.zip|.tar.gz        the package
#   kelvraHelper-<version>-<platform>-debug.zip|.tar.gz  the debug file
# with the platform's name (KELVRA_PLATFORM: win32, win64, linux-x86_64,
# linux-i686, linux-aarch64 or linux-armhf). Both unpack into the same
# folder, kelvraHelper-<version>-<platform>/, so that the debug file lands
# beside the library. Every staged file and folder gets the build's time
# and fixed modes before packing (cmake/ReleaseStaging.cmake);
# scripts/release.sh then removes what the archive formats still record of
# the packing itself.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(KELVRA_RELEASE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${KELVRA_PLATFORM})

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME ${KELVRA_RELEASE_NAME})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library debug)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_ARCHIVE_LIBRARY_FILE_NAME ${KELVRA_RELEASE_NAME})
set(CPACK_ARCHIVE_DEBUG_FILE_NAME ${KELVRA_RELEASE_NAME}-debug)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /${KELVRA_RELEASE_NAME})
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReleaseStaging.cmake)
set(CPACK_KELVRA_SOURCE_DATE_EPOCH ${KELVRA_SOURCE_DATE_EPOCH})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/release)
include(CPack)
