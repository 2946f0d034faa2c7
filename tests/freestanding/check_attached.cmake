# Runs the freestanding test's "attached" case, which prints the offsets of
# the attached mono and stereo boosts from the setter, and names the
# functions at those offsets in the built library: they must be the
# expected path's.
#   cmake -DPROGRAM=... [-DEMULATOR=a|b|c] -DLIBRARY=... -DREADOBJ=... -DSYMBOLIZER=... -DEXPECTED=<path id>
#         -P check_attached.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} attached RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
message(STATUS "${output}${errors}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the attached case failed (${result})")
endif()

execute_process(COMMAND ${READOBJ} --file-headers --coff-exports ${LIBRARY} OUTPUT_VARIABLE exports
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT exports MATCHES "ImageBase: (0x[0-9A-Fa-f]+)")
    message(FATAL_ERROR "cannot read the image base of ${LIBRARY}")
endif()
set(base ${CMAKE_MATCH_1})
if(NOT exports MATCHES "Name: kelvraHelper_audio_setBoostPercentages\n *RVA: (0x[0-9A-Fa-f]+)")
    message(FATAL_ERROR "${LIBRARY} does not export the setter:\n${exports}")
endif()
set(setter ${CMAKE_MATCH_1})

foreach(kind mono stereo)
    if(NOT output MATCHES "${kind} boost at setter([-+][0-9]+)")
        message(FATAL_ERROR "the program did not print the ${kind} boost's offset")
    endif()
    math(EXPR address "${base} + ${setter} + (${CMAKE_MATCH_1})" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(COMMAND ${SYMBOLIZER} --obj=${LIBRARY} ${address} OUTPUT_VARIABLE named RESULT_VARIABLE result)
    string(REGEX REPLACE "\n.*" "" named "${named}")
    if(NOT named STREQUAL "${kind}BoostDsp${EXPECTED}")
        message(FATAL_ERROR "the ${kind} boost attached is ${named} (at ${address}), not ${kind}BoostDsp${EXPECTED}")
    endif()
    message(STATUS "the ${kind} boost attached is ${named}")
endforeach()
