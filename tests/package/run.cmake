# For the package scripts: run(COMMAND ...) runs a command, ends the script
# with the command's output when it fails, and leaves its standard output,
# without the final newline, in last_output.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}\n${errors}")
    endif()
    set(last_output "${output}" PARENT_SCOPE)
endfunction()

# The configure arguments of a program built for this build's target: its
# TOOLCHAIN_FILE, if any, and where the toolchain has no runtime, what
# starts a C program (HOST_RUNTIME, "library|library|...").
function(target_configure_args variable)
    set(args "")
    if(TOOLCHAIN_FILE)
        list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
    endif()
    if(HOST_RUNTIME)
        string(REPLACE "|" " " host_runtime "${HOST_RUNTIME}")
        list(APPEND args "-DCMAKE_C_STANDARD_LIBRARIES=${host_runtime}")
    endif()
    set(${variable} ${args} PARENT_SCOPE)
endfunction()

# Points WORK_DIR at a new folder of this run's own below it: runs at the same
# time (two ctest runs of one build folder) must never share a folder, or one
# would rewrite a library while another has it loaded. remove_work_dir() at
# the end of a passing run takes it away; a failing run leaves it to look at.
function(make_fresh_work_dir)
    file(MAKE_DIRECTORY ${WORK_DIR})
    execute_process(COMMAND mktemp -d ${WORK_DIR}/run-XXXXXXXX RESULT_VARIABLE result OUTPUT_VARIABLE folder
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot make a work folder below ${WORK_DIR}")
    endif()
    set(WORK_DIR ${folder} PARENT_SCOPE)
endfunction()

function(remove_work_dir)
    file(REMOVE_RECURSE ${WORK_DIR})
endfunction()

# The package a host author gets, in ${WORK_DIR}/prefix, or the variable
# named: with ARCHIVE set, the release archives that CPack makes of the
# build, unpacked into a fresh folder (the package and, on top, its debug
# archive, as a host author unpacks them, which must have no file in
# common); otherwise the build installed.
function(install_or_unpack variable)
    set(prefix ${WORK_DIR}/prefix)
    if(NOT ARCHIVE)
        run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
        set(${variable} ${prefix} PARENT_SCOPE)
        return()
    endif()
    set(archives ${WORK_DIR}/archives)
    run(${CMAKE_COMMAND} -E chdir ${BUILD_DIR} cpack -B ${archives})
    file(GLOB packed ${archives}/kelvraHelper-*.zip ${archives}/kelvraHelper-*.tar.gz)
    list(LENGTH packed count)
    if(NOT count EQUAL 2)
        message(FATAL_ERROR "CPack made ${count} archives, not the package and its debug archive: ${packed}")
    endif()
    # The two archives unpack into one folder without a question: no file
    # is in both (folders may be).
    set(seen "")
    foreach(archive IN LISTS packed)
        run(${CMAKE_COMMAND} -E tar tf ${archive})
        string(REPLACE "\n" ";" entries "${last_output}")
        list(FILTER entries EXCLUDE REGEX "/$")
        foreach(entry IN LISTS entries)
            list(FIND seen "${entry}" at)
            if(NOT at EQUAL -1)
                message(FATAL_ERROR "${entry} is in both the package and its debug archive: ${packed}")
            endif()
        endforeach()
        list(APPEND seen ${entries})
    endforeach()
    file(MAKE_DIRECTORY ${prefix})
    foreach(archive IN LISTS packed)
        run(${CMAKE_COMMAND} -E chdir ${prefix} ${CMAKE_COMMAND} -E tar xf ${archive})
    endforeach()
    file(GLOB unpacked LIST_DIRECTORIES true ${prefix}/kelvraHelper-*)
    list(LENGTH unpacked count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "the archives do not unpack into one folder: ${unpacked}")
    endif()
    message(STATUS "unpacked the release archives into ${unpacked}")
    set(${variable} ${unpacked} PARENT_SCOPE)
endfunction()
