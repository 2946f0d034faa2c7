# The example host run from a fresh folder with the library from the release
# archive beside it and the audio-library stand-in in system/, as a host
# author ships it: it must give the report that scripts/build.sh shows.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST=... -DMAKE_TONE=... -DSTANDIN_DIR=...
#         -DLIBRARY_NAME=... [-DEMULATOR=a|b|c] -P check_archive_example.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()
set(ARCHIVE ON)
install_or_unpack(package)

set(folder ${WORK_DIR}/host)
file(MAKE_DIRECTORY ${folder}/system)
file(COPY ${HOST} DESTINATION ${folder})
file(GLOB library ${package}/bin/${LIBRARY_NAME} ${package}/lib/${LIBRARY_NAME})
if(NOT library)
    message(FATAL_ERROR "the archive has no ${LIBRARY_NAME}")
endif()
# The Linux library under the name the host loads, as its SONAME link would give it.
file(COPY_FILE ${library} ${folder}/${LIBRARY_NAME})
file(GLOB standin ${STANDIN_DIR}/*bass*)
file(COPY ${standin} DESTINATION ${folder}/system)

string(REPLACE "|" ";" emulator "${EMULATOR}")
get_filename_component(host_name ${HOST} NAME)
execute_process(COMMAND ${emulator} ${MAKE_TONE} tone.wav 2 0.5 WORKING_DIRECTORY ${folder} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot make the tone (${result})")
endif()
execute_process(COMMAND ${emulator} ${folder}/${host_name} tone.wav 150 0 boosted.wav WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REPLACE "\r" "" output "${output}")
message(STATUS "example host:\n${output}${errors}")
set(expected "tone.wav: 2 channels, 48000 Hz, 24000 frames
channel 1 at 150 %: peak 16384 before, 24576 after
channel 2 at 0 %: peak 16384 before, 0 after
wrote boosted.wav
")
if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "the example host with the archive's library gave (${result}):\n${output}${errors}\nnot:\n${expected}")
endif()
remove_work_dir()
