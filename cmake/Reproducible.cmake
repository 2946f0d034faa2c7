# Reproducible builds: the same source gives the same bytes whatever the
# folder, its path length, the time and the user of the build.
#  - Paths: the source and build folders are mapped to fixed names in debug
#    information and __FILE__ (the build folder last: GCC takes the last map
#    that matches, and the build folder is often inside the source folder).
#  - Time: KELVRA_SOURCE_DATE_EPOCH is SOURCE_DATE_EPOCH when it is set, else
#    the commit time of the checkout's HEAD, else 0. The linker (PE time
#    stamps), the install's objcopy steps and the release archives take it.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(KELVRA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(KELVRA_SOURCE_DATE_EPOCH 0)
    find_package(Git QUIET)
    if(GIT_EXECUTABLE AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
            RESULT_VARIABLE result OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
            set(KELVRA_SOURCE_DATE_EPOCH ${commit_time})
        endif()
        # A new commit or checkout configures again, so that a build tree's
        # time stamps follow HEAD.
        if(EXISTS ${PROJECT_SOURCE_DIR}/.git/logs/HEAD)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.git/logs/HEAD)
        endif()
    endif()
endif()
if(NOT KELVRA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds, not ${KELVRA_SOURCE_DATE_EPOCH}")
endif()
message(STATUS "kelvraHelper: time stamps from ${KELVRA_SOURCE_DATE_EPOCH}")

target_compile_options(kelvraHelper_build_settings INTERFACE
    "$<${kelvra_gcc_like}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/kelvraHelper;-ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/kelvraHelper/build>")

# The environment that gives a tool the build's time: linkers and objcopy
# read SOURCE_DATE_EPOCH.
set(KELVRA_WITH_SOURCE_DATE ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KELVRA_SOURCE_DATE_EPOCH})
