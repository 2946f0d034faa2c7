# The platform a CMake build targets, named as kelvraHelper's release
# archives name theirs: win32, win64, win-arm64, linux-x86_64, linux-i686,
# linux-aarch64, linux-armhf (32-bit ARM by its ABI, as Debian and the vendor
# name such builds), or <system>-<processor> for any other. Read from the
# build's languages: MSVC and compilers in its mode name their target
# architecture (their CMAKE_SYSTEM_PROCESSOR is the machine's own), others
# go by CMAKE_SYSTEM_PROCESSOR, which a toolchain file sets, and the pointer
# size. Empty where no language is enabled yet to tell it.
# Used by kelvraHelper's own build and by its CMake package, which refuses a
# build of another platform.
function(kelvraHelper_platform_of variable)
    set(${variable} "" PARENT_SCOPE)
    if(NOT CMAKE_SIZEOF_VOID_P)
        return()
    endif()
    set(processor "${CMAKE_SYSTEM_PROCESSOR}")
    foreach(language C CXX)
        if(CMAKE_${language}_COMPILER_ARCHITECTURE_ID)
            set(processor "${CMAKE_${language}_COMPILER_ARCHITECTURE_ID}")
            break()
        endif()
    endforeach()
    string(TOLOWER "${processor}" processor)
    if(processor MATCHES "^(x86_64|amd64|x64|x86|i[3-6]86)$")
        set(architecture x86)
        if(CMAKE_SIZEOF_VOID_P EQUAL 8)
            set(architecture x86_64)
        endif()
    elseif(processor MATCHES "^(aarch64|arm64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(architecture aarch64)
    elseif(processor MATCHES "^(arm|armv7.*|armhf|aarch64|arm64)$")
        set(architecture arm)
    else()
        set(architecture "${processor}")
    endif()
    if(WIN32)
        set(platform_x86 win32)
        set(platform_x86_64 win64)
        set(platform_aarch64 win-arm64)
        set(platform "win-${architecture}")
    else()
        string(TOLOWER "${CMAKE_SYSTEM_NAME}" system)
        set(platform_x86 ${system}-i686)
        set(platform_x86_64 ${system}-x86_64)
        set(platform_aarch64 ${system}-aarch64)
        set(platform_arm ${system}-armhf)
        set(platform "${system}-${architecture}")
    endif()
    if(DEFINED platform_${architecture})
        set(platform ${platform_${architecture}})
    endif()
    set(${variable} ${platform} PARENT_SCOPE)
endfunction()
