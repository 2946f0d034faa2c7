# Compiled, not run, by clang in MSVC mode, which defines what MSVC defines
# (_M_IX86, _MSC_VER): the public header as C89, C99 and C++ for x86, x64
# and ARM64,
# and the calling convention of the vendor interface as the library and as
# the stand-in declare it, once with only MSVC's processor macro and once
# with only GCC's.
find_program(KELVRA_CLANG NAMES clang-14 clang)
if(NOT KELVRA_CLANG)
    message(WARNING "clang not found: the header and the calling convention are not checked in MSVC mode")
    return()
endif()

set(msvc_mode -fms-compatibility -fms-extensions -ffreestanding -Wall -Wextra -Werror -fsyntax-only)
set(msvc_target_x86 i686-pc-windows-msvc)
set(msvc_target_x64 x86_64-pc-windows-msvc)
set(msvc_target_arm64 aarch64-pc-windows-msvc)
foreach(arch x86 x64 arm64)
    set(target --target=${msvc_target_${arch}})
    foreach(language c89 c99 c++17)
        if(language MATCHES "^c\\+\\+")
            set(source ${CMAKE_CURRENT_SOURCE_DIR}/artifact/header_msvc_test.cpp)
            set(mode -x c++ -std=${language})
        else()
            set(source ${CMAKE_CURRENT_SOURCE_DIR}/artifact/header_c99_test.c)
            set(mode -x c -std=${language})
        endif()
        add_test(NAME header_msvc_test/${language}/${arch}
            COMMAND ${KELVRA_CLANG} ${target} ${msvc_mode} ${mode} -I ${KELVRA_HELPER_INCLUDE_DIR} ${source})
    endforeach()
endforeach()

set(convention_includes -I ${PROJECT_SOURCE_DIR}/src -I ${PROJECT_SOURCE_DIR}/standin)
set(convention_source -x c++ -std=c++17 ${CMAKE_CURRENT_SOURCE_DIR}/artifact/calling_convention_test.cpp)
add_test(NAME calling_convention_test/x86-msvc-macros
    COMMAND ${KELVRA_CLANG} --target=i686-pc-windows-msvc -U__i386__ -DEXPECT_STDCALL ${msvc_mode}
        ${convention_includes} ${convention_source})
add_test(NAME calling_convention_test/x86-gcc-macros
    COMMAND ${KELVRA_CLANG} --target=i686-pc-windows-msvc -U_M_IX86 -DEXPECT_STDCALL ${msvc_mode}
        ${convention_includes} ${convention_source})
foreach(arch x64 arm64)
    add_test(NAME calling_convention_test/${arch}
        COMMAND ${KELVRA_CLANG} --target=${msvc_target_${arch}} ${msvc_mode} ${convention_includes} ${convention_source})
endforeach()
