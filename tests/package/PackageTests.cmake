# The installed package and the project as a host author uses them: through
# find_package, through pkg-config (Linux), added to a host's own build, and
# from an MSVC-style toolchain (Windows). What they prove is the shipped
# binary, so they run on the plain builds only.
if(KELVRA_SANITIZED)
    return()
endif()

string(REPLACE ";" "|" KELVRA_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
set(package_dir ${CMAKE_CURRENT_LIST_DIR})

# Where the toolchain has no C runtime (ARM64 Windows), the hosts that the
# checks build get the build's own program start and system import
# libraries, as a host author's toolchain would give them a runtime.
set(host_runtime "")
if(KELVRA_NO_RUNTIME)
    set(host_runtime "$<TARGET_FILE:kelvraHelper_program_start>|-Wl,-e,mainCRTStartup")
    foreach(dll msvcrt kernel32 ntdll)
        string(APPEND host_runtime "|${PROJECT_BINARY_DIR}/system-import-libraries/lib${dll}.a")
    endforeach()
endif()

# A check of the package runs twice: on the build installed, and on the
# release archives that CPack makes of it, unpacked (archive_<name>).
function(add_package_check name)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name} ${ARGN})
    add_test(NAME archive_${name} COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/archive_${name}
        -DARCHIVE=ON ${ARGN})
endfunction()

add_package_check(package_test
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DSOURCE_DIR=${package_dir}/consumer
    -DGENERATOR=${CMAKE_GENERATOR}
    -DTOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DEMULATOR=${KELVRA_EMULATOR}
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -DWINDOWS=${WIN32}
    -DMSVC_IMPORT_LIBRARY=$<BOOL:${KELVRA_LLVM_DLLTOOL}>
    -DVERSION=${PROJECT_VERSION}
    -DPLATFORM=${KELVRA_PLATFORM}
    "-DHOST_RUNTIME=${host_runtime}"
    -P ${package_dir}/check_package.cmake
)

# The package of a cross build is passed over by a build for this machine:
# alone, it fails naming both platforms; first of two prefixes, the package
# of this machine's platform in the second is taken.
if(CMAKE_CROSSCOMPILING)
    set(wrong_platform_args
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DSOURCE_DIR=${package_dir}/consumer
        -DGENERATOR=${CMAKE_GENERATOR}
        -DPLATFORM=${KELVRA_PLATFORM}
        -DHOST_PLATFORM=linux-${CMAKE_HOST_SYSTEM_PROCESSOR}
    )
    add_package_check(wrong_platform_test ${wrong_platform_args} -P ${package_dir}/check_wrong_platform.cmake)
    add_test(NAME package_search_test COMMAND ${CMAKE_COMMAND}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_search_test ${wrong_platform_args}
        -DSEARCH=ON -DPROJECT_SOURCE=${PROJECT_SOURCE_DIR} -P ${package_dir}/check_wrong_platform.cmake)
endif()

add_test(NAME subproject_test COMMAND ${CMAKE_COMMAND}
    -DPROJECT_SOURCE=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/subproject_test
    -DSOURCE_DIR=${package_dir}/subproject
    -DGENERATOR=${CMAKE_GENERATOR}
    -DTOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DEMULATOR=${KELVRA_EMULATOR}
    "-DHOST_RUNTIME=${host_runtime}"
    -P ${package_dir}/check_subproject.cmake
)

if(NOT WIN32)
    find_program(KELVRA_PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
    add_package_check(pkgconfig_test
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DSOURCE=${package_dir}/consumer/consumer.c
        -DPKG_CONFIG=${KELVRA_PKG_CONFIG}
        -DCOMPILER=${CMAKE_C_COMPILER}
        -DEMULATOR=${KELVRA_EMULATOR}
        -DVERSION=${PROJECT_VERSION}
        -DPLATFORM=${KELVRA_PLATFORM}
        -P ${package_dir}/check_pkgconfig.cmake
    )
endif()

if(WIN32)
    # The architecture as MSVC names it.
    set(msvc_arch_win32 x86)
    set(msvc_arch_win64 x64)
    set(msvc_arch_win-arm64 arm64)
    set(KELVRA_WINDOWS_ARCH ${msvc_arch_${KELVRA_PLATFORM}})
    # clang finds lld-link beside itself.
    find_program(KELVRA_CLANG NAMES clang-14 clang)
    find_program(KELVRA_LLVM_READOBJ NAMES llvm-readobj-14 llvm-readobj REQUIRED)
    if(KELVRA_CLANG AND KELVRA_LLVM_DLLTOOL)
        add_package_check(msvc_consumer_test
            -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DSOURCE_DIR=${package_dir}/msvc_consumer
            -DGENERATOR=${CMAKE_GENERATOR}
            -DCLANG=${KELVRA_CLANG}
            -DDLLTOOL=${KELVRA_LLVM_DLLTOOL}
            -DARCH=${KELVRA_WINDOWS_ARCH}
            -DREADOBJ=${KELVRA_LLVM_READOBJ}
            -DEMULATOR=${KELVRA_EMULATOR}
            -DSTANDIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/standin/full
            -DMAKE_TONE=$<TARGET_FILE:kelvraHelper_make_tone>
            -P ${package_dir}/check_msvc_consumer.cmake
        )
    else()
        message(WARNING "clang or llvm-dlltool missing: the MSVC-style consumer is not tested")
    endif()
endif()

if(WIN32)
    set(library_name kelvraHelper.dll)
else()
    set(library_name libkelvraHelper.so)
endif()

if(KELVRA_SECTION_OBJCOPY)
    set(section_objcopy ${KELVRA_SECTION_OBJCOPY})
else()
    set(section_objcopy ${CMAKE_OBJCOPY})
endif()
# The release archive's library is the tested one, stripped, and passes the
# checks on the whole binary.
add_test(NAME archive_binary_test COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/archive_binary_test
    -DBUILT_LIBRARY=$<TARGET_FILE:kelvraHelper>
    -DLIBRARY_NAME=${library_name}
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -DOBJCOPY=${section_objcopy}
    -DBINARY_CHECK=${PROJECT_SOURCE_DIR}/tests/artifact/check_binary.cmake
    "-DBINARY_CHECK_ARGS=${KELVRA_BINARY_CHECK_ARGS}"
    -P ${package_dir}/check_archive_binary.cmake
)

# The release archive's library beside the example host, in a fresh folder.
if(TARGET kelvraHelper_host_example)
    add_test(NAME archive_example_test COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/archive_example_test
        -DHOST=$<TARGET_FILE:kelvraHelper_host_example>
        -DMAKE_TONE=$<TARGET_FILE:kelvraHelper_make_tone>
        -DSTANDIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/standin/full
        -DLIBRARY_NAME=${library_name}
        -DEMULATOR=${KELVRA_EMULATOR}
        -P ${package_dir}/check_archive_example.cmake
    )
endif()

# The hosts in other languages, as the release archive ships them, on the
# archive's library (where the build runs them on its own).
if(TARGET binding_host_test AND KELVRA_MCS AND KELVRA_MONO AND KELVRA_PYTHON)
    add_test(NAME archive_binding_host_test COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/archive_binding_host_test
        -DTEST_PROGRAM=$<TARGET_FILE:binding_host_test>
        -DMCS=${KELVRA_MCS} -DMONO=${KELVRA_MONO} -DPYTHON=${KELVRA_PYTHON}
        -P ${package_dir}/check_archive_bindings.cmake
    )
endif()

# The Windows debug archive's PDB resolves addresses in the packaged DLL.
if(WIN32 AND KELVRA_PDB_FILE)
    find_program(KELVRA_LLVM_PDBUTIL NAMES llvm-pdbutil-14 llvm-pdbutil REQUIRED)
    find_program(KELVRA_LLVM_SYMBOLIZER NAMES llvm-symbolizer-14 llvm-symbolizer REQUIRED)
    add_test(NAME archive_pdb_test COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/archive_pdb_test
        -DBUILT_LIBRARY=$<TARGET_FILE:kelvraHelper>
        -DNM=${CMAKE_NM}
        -DREADOBJ=${KELVRA_LLVM_READOBJ}
        -DPDBUTIL=${KELVRA_LLVM_PDBUTIL}
        -DSYMBOLIZER=${KELVRA_LLVM_SYMBOLIZER}
        -DDWARFDUMP=${KELVRA_LLVM_DWARFDUMP}
        -P ${package_dir}/check_pdb.cmake
    )
endif()

# The build names its checkout's commit, a vendored copy none: once, in the
# native build, as the logic is the same everywhere.
if(NOT CMAKE_CROSSCOMPILING AND GIT_EXECUTABLE AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    add_test(NAME build_info_test COMMAND ${CMAKE_COMMAND}
        -DPROJECT_SOURCE=${PROJECT_SOURCE_DIR}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/build_info_test
        -DGIT=${GIT_EXECUTABLE}
        -DGENERATOR=${CMAKE_GENERATOR}
        -DHOST_SOURCE=${package_dir}/subproject
        -P ${package_dir}/check_build_info.cmake
    )
endif()

# The whole release, built twice from clean clones: once, from the native
# Linux build, since it builds every target.
if(NOT CMAKE_CROSSCOMPILING AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    add_test(NAME reproducible_test COMMAND ${CMAKE_COMMAND}
        -DPROJECT_SOURCE=${PROJECT_SOURCE_DIR}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/reproducible_test
        -P ${package_dir}/check_reproducible.cmake
    )
    set_tests_properties(reproducible_test PROPERTIES TIMEOUT 1800 LABELS release)
endif()
