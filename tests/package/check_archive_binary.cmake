# The library in the release archive is the tested build's library, stripped:
# every section that is loaded into a process holds the same bytes as in the
# build's library, so that every test of the build's library holds for it,
# and the checks on the whole binary (its kind, exports and imports) pass on
# it as they pass on the build's.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DBUILT_LIBRARY=... -DLIBRARY_NAME=... -DOBJDUMP=... -DOBJCOPY=...
#         -DBINARY_CHECK=... -DBINARY_CHECK_ARGS=a|b|c -P check_archive_binary.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()
set(ARCHIVE ON)
install_or_unpack(package)
file(GLOB shipped ${package}/bin/${LIBRARY_NAME} ${package}/lib/${LIBRARY_NAME})
if(NOT shipped)
    message(FATAL_ERROR "the archive has no ${LIBRARY_NAME}")
endif()

string(REPLACE "|" ";" check_args "${BINARY_CHECK_ARGS}")
run(${CMAKE_COMMAND} -DLIBRARY=${shipped} -DSTRIPPED=ON ${check_args} -P ${BINARY_CHECK})

# The loaded sections: those with ALLOC in objdump's section table.
run(${OBJDUMP} -h ${BUILT_LIBRARY})
string(REPLACE "\n" ";" lines "${last_output}")
set(sections "")
set(name "")
foreach(line IN LISTS lines)
    if(line MATCHES "^ +[0-9]+ ([^ ]+) ")
        set(name ${CMAKE_MATCH_1})
    elseif(name AND line MATCHES "ALLOC" AND line MATCHES "CONTENTS")
        list(APPEND sections ${name})
        set(name "")
    endif()
endforeach()
list(LENGTH sections count)
if(count LESS 3)
    message(FATAL_ERROR "found only these loaded sections in ${BUILT_LIBRARY}: ${sections}")
endif()
foreach(section IN LISTS sections)
    foreach(which built shipped)
        if(which STREQUAL "built")
            set(from ${BUILT_LIBRARY})
        else()
            set(from ${shipped})
        endif()
        set(bytes ${WORK_DIR}/${which}${section}.bin)
        run(${OBJCOPY} -O binary --only-section=${section} ${from} ${bytes})
        file(READ ${bytes} ${which}_hex HEX)
    endforeach()
    # A PE file's debug directory (first in .buildid) holds the file offset
    # of its record, which moves with every section when stripping shrinks
    # the headers: that word alone may differ.
    if(section STREQUAL ".buildid")
        foreach(which built shipped)
            string(SUBSTRING "${${which}_hex}" 0 48 head)
            string(SUBSTRING "${${which}_hex}" 56 -1 tail)
            set(${which}_hex "${head}${tail}")
        endforeach()
    endif()
    if(NOT built_hex STREQUAL shipped_hex)
        message(FATAL_ERROR "section ${section} of the archive's ${LIBRARY_NAME} differs from the build's")
    endif()
endforeach()
message(STATUS "the archive's ${LIBRARY_NAME} has the build's ${count} loaded sections: ${sections}")
remove_work_dir()
