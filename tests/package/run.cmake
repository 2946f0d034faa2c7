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
