# Settings that every target of this project takes, per platform and by
# compiler. They live on an interface target that each target links rather
# than on the directory, so that a host that adds this project to its own
# build gets none of them on its own targets.
add_library(kelvraHelper_build_settings INTERFACE)

# The instruction set, for the boost paths that exist per set: x86, aarch64,
# arm (32-bit), or none of these (the portable path alone).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|x86_64|AMD64|i[3-6]86)$")
    set(KELVRA_INSTRUCTION_SET x86)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(KELVRA_INSTRUCTION_SET aarch64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|armv7.*|armhf)$")
    set(KELVRA_INSTRUCTION_SET arm)
else()
    set(KELVRA_INSTRUCTION_SET other)
endif()

# The platform's name, as the release archives, the build info and the
# package give it (on Windows also Wine's architecture): win32, win64,
# win-arm64, linux-<processor>, with 32-bit ARM named for its ABI.
include(${CMAKE_CURRENT_LIST_DIR}/kelvraHelperPlatform.cmake)
kelvraHelper_platform_of(KELVRA_PLATFORM)

set(kelvra_gcc_like "$<OR:$<COMPILE_LANG_AND_ID:C,GNU,Clang>,$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>>")
target_compile_options(kelvraHelper_build_settings INTERFACE "$<${kelvra_gcc_like}:-Wall;-Wextra>")

# 32-bit x86, on Windows and Linux alike: SSE2 is the baseline, and scalar
# floating point uses it rather than the x87 unit, so that no result depends
# on the x87 control word that a host may change.
if(KELVRA_INSTRUCTION_SET STREQUAL "x86" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(kelvraHelper_build_settings INTERFACE "$<${kelvra_gcc_like}:-msse2;-mfpmath=sse>")
endif()

if(WIN32)
    # The library's data is its own: the small code model reaches it
    # directly, not through the .refptr pointers of mingw-w64's default
    # (made for data that another DLL might export), one load fewer on
    # entry to every DSP function.
    if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND KELVRA_INSTRUCTION_SET STREQUAL "x86")
        target_compile_options(kelvraHelper_build_settings INTERFACE "$<$<COMPILE_LANG_AND_ID:CXX,GNU>:-mcmodel=small>")
    endif()
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # The 32-bit Windows ABI promises a callee only 4-byte stack
        # alignment: realign where 16 bytes are needed, because hosts and
        # the audio library may call in so.
        target_compile_options(kelvraHelper_build_settings INTERFACE "$<${kelvra_gcc_like}:-mstackrealign>")
    endif()
    # Link the compiler's runtime into every binary: user machines have no
    # libgcc, libstdc++ or libwinpthread DLL.
    target_link_options(kelvraHelper_build_settings INTERFACE "$<$<CXX_COMPILER_ID:GNU>:-static>")
    if(CMAKE_CROSSCOMPILING)
        # Windows programs of the build run under Wine (for ARM64 in an
        # emulated arm64 root that scripts/setup-wine-arm64.sh makes), in a
        # prefix of the build's own made for this architecture.
        set(KELVRA_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix)
        set(CMAKE_CROSSCOMPILING_EMULATOR
            ${PROJECT_SOURCE_DIR}/cmake/wine.sh ${KELVRA_PLATFORM} ${KELVRA_WINE_PREFIX})
    endif()
else()
    # Unique symbols would keep a library from ever being unloaded.
    target_compile_options(kelvraHelper_build_settings INTERFACE "$<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>")
endif()

# What the sources of DSP functions are compiled with, beyond the rest: no
# jump tables, so that every branch in them is direct (the binary check's
# fixtures take the same); and optimised in every build type, the
# unoptimised ones too (Debug, or none, as a host's own build may have it):
# unoptimised, the inlined lanes of every form give a DSP function a stack
# frame of more than a page, for which the compiler calls a stack probe
# (__chkstk on Windows), a call on the audio thread that a target without a
# runtime cannot even link.
set(KELVRA_DSP_COMPILE_OPTIONS "$<${kelvra_gcc_like}:-fno-jump-tables>"
    "$<$<AND:${kelvra_gcc_like},$<NOT:$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>>:-O2>")

# Without a runtime (ARM64 Windows): the import libraries of the system DLLs
# that the build's targets call, made from the .def files in
# cmake/arm64-windows/ by llvm-dlltool, and given to the linker by a path
# relative to its working folder (lld copies its command line into the PDB,
# which must not name the build folder). kelvraHelper_system_<dll> links
# one of them.
if(KELVRA_NO_RUNTIME)
    find_program(KELVRA_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
    set(kelvra_import_dir ${PROJECT_BINARY_DIR}/system-import-libraries)
    file(RELATIVE_PATH kelvra_import_dir_from_link ${CMAKE_BINARY_DIR} ${kelvra_import_dir})
    file(GLOB kelvra_system_defs ${PROJECT_SOURCE_DIR}/cmake/arm64-windows/*.def)
    foreach(def IN LISTS kelvra_system_defs)
        get_filename_component(dll ${def} NAME_WE)
        add_custom_command(OUTPUT ${kelvra_import_dir}/lib${dll}.a
            COMMAND ${CMAKE_COMMAND} -E make_directory ${kelvra_import_dir}
            COMMAND ${KELVRA_LLVM_DLLTOOL} -m arm64 -d ${def} -l ${kelvra_import_dir}/lib${dll}.a
            DEPENDS ${def}
            COMMENT "Making the import library of ${dll}.dll")
        add_custom_target(kelvraHelper_import_${dll} DEPENDS ${kelvra_import_dir}/lib${dll}.a)
        add_library(kelvraHelper_system_${dll} INTERFACE)
        target_link_options(kelvraHelper_system_${dll} INTERFACE -L${kelvra_import_dir_from_link} -l${dll})
        add_dependencies(kelvraHelper_system_${dll} kelvraHelper_import_${dll})
    endforeach()
endif()
