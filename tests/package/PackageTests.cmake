# The installed package and the project as a host author uses them: through
# find_package, through pkg-config (Linux), added to a host's own build, and
# from an MSVC-style toolchain (Windows). What they prove is the shipped
# binary, so they run on the plain builds only.
if(KELVRA_SANITIZED)
    return()
endif()

string(REPLACE ";" "|" KELVRA_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
set(package_dir ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME package_test COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_test
    -DSOURCE_DIR=${package_dir}/consumer
    -DGENERATOR=${CMAKE_GENERATOR}
    -DTOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DEMULATOR=${KELVRA_EMULATOR}
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -DWINDOWS=${WIN32}
    -DMSVC_IMPORT_LIBRARY=$<BOOL:${KELVRA_LLVM_DLLTOOL}>
    -DVERSION=${PROJECT_VERSION}
    -P ${package_dir}/check_package.cmake
)

add_test(NAME subproject_test COMMAND ${CMAKE_COMMAND}
    -DPROJECT_SOURCE=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/subproject_test
    -DSOURCE_DIR=${package_dir}/subproject
    -DGENERATOR=${CMAKE_GENERATOR}
    -DTOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DEMULATOR=${KELVRA_EMULATOR}
    -P ${package_dir}/check_subproject.cmake
)

if(NOT WIN32)
    find_program(KELVRA_PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
    add_test(NAME pkgconfig_test COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/pkgconfig_test
        -DSOURCE=${package_dir}/consumer/consumer.c
        -DPKG_CONFIG=${KELVRA_PKG_CONFIG}
        -DCOMPILER=${CMAKE_C_COMPILER}
        -DVERSION=${PROJECT_VERSION}
        -P ${package_dir}/check_pkgconfig.cmake
    )
endif()

if(WIN32)
    # clang finds lld-link beside itself.
    find_program(KELVRA_CLANG NAMES clang-14 clang)
    if(KELVRA_CLANG AND KELVRA_LLVM_DLLTOOL)
        add_test(NAME msvc_consumer_test COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/msvc_consumer_test
            -DSOURCE_DIR=${package_dir}/msvc_consumer
            -DGENERATOR=${CMAKE_GENERATOR}
            -DCLANG=${KELVRA_CLANG}
            -DDLLTOOL=${KELVRA_LLVM_DLLTOOL}
            -DPOINTER_BYTES=${CMAKE_SIZEOF_VOID_P}
            -DOBJDUMP=${CMAKE_OBJDUMP}
            -DEMULATOR=${KELVRA_EMULATOR}
            -DSTANDIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/standin/full
            -DMAKE_TONE=$<TARGET_FILE:kelvraHelper_make_tone>
            -P ${package_dir}/check_msvc_consumer.cmake
        )
    else()
        message(WARNING "clang or llvm-dlltool missing: the MSVC-style consumer is not tested")
    endif()
endif()
