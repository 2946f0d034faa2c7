# Settings that every target of the build shares, per platform.

if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # SSE2 scalar floating point, so that no result depends on the x87
        # control word that a host may change; realign the stack because
        # hosts and the audio library may call in with 4-byte alignment.
        add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
    endif()
    # Link the compiler's runtime into every binary: user machines have no
    # libgcc, libstdc++ or libwinpthread DLL.
    add_link_options(-static)
    if(CMAKE_CROSSCOMPILING)
        set(KELVRA_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${KELVRA_WINE_PREFIX})
    endif()
else()
    # Unique symbols would keep a library from ever being unloaded.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-fno-gnu-unique)
    endif()
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-Wall -Wextra)
endif()
