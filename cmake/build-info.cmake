# Run at every build (cmake/BuildInfo.cmake): works out which commit the
# library is built from and writes what names it, each file only when its
# text changes, so that nothing is rebuilt for nothing:
#  - kelvraHelper_build_info.h, for the DLL's version resource;
#  - BUILD-INFO, the package's note of version, platform, commit and date;
#  - kelvraHelperBuildInfo.cmake, kelvraHelper_COMMIT for the CMake package;
#  - kelvraHelper.pc (Linux), from its template, with a commit variable.
# The commit is the library's own: SOURCE_DIR must be the top of a git work
# tree (a host's checkout that merely contains the library is not), else it
# is "unknown". A tree with uncommitted changes to tracked files is marked
# "-dirty". The text depends on nothing else, so clean checkouts of one
# commit give the same bytes.
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DVERSION=... -DPLATFORM=... -DEPOCH=... [-DGIT=...]
#         [-DPC_TEMPLATE=... -DPC_OUTPUT=... and the template's variables] -P build-info.cmake
set(commit unknown)
if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel RESULT_VARIABLE result
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(result EQUAL 0)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${SOURCE_DIR}" source)
        if(top STREQUAL source)
            execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse HEAD RESULT_VARIABLE result
                OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(result EQUAL 0 AND head MATCHES "^[0-9a-f]+$")
                set(commit ${head})
                if(NOT changes STREQUAL "")
                    string(APPEND commit -dirty)
                endif()
            endif()
        endif()
    endif()
endif()

set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP date "%Y-%m-%d" UTC)

function(write_if_changed file text)
    set(new ${file}.new)
    file(WRITE ${new} "${text}")
    file(COPY_FILE ${new} ${file} ONLY_IF_DIFFERENT)
    file(REMOVE ${new})
endfunction()

file(MAKE_DIRECTORY ${OUTPUT_DIR})
write_if_changed(${OUTPUT_DIR}/kelvraHelper_build_info.h
    "/* Made by cmake/build-info.cmake at every build. */\n#define KELVRA_HELPER_COMMIT \"${commit}\"\n")
write_if_changed(${OUTPUT_DIR}/BUILD-INFO
    "kelvraHelper ${VERSION} for ${PLATFORM}\ncommit ${commit}\nsource date ${date} (SOURCE_DATE_EPOCH ${EPOCH})\n")
write_if_changed(${OUTPUT_DIR}/kelvraHelperBuildInfo.cmake
    "# The commit this package was built from, \"unknown\" outside a git checkout.\nset(kelvraHelper_COMMIT \"${commit}\")\n")
if(PC_TEMPLATE)
    set(KELVRA_HELPER_COMMIT ${commit})
    configure_file(${PC_TEMPLATE} ${PC_OUTPUT}.new @ONLY)
    file(COPY_FILE ${PC_OUTPUT}.new ${PC_OUTPUT} ONLY_IF_DIFFERENT)
    file(REMOVE ${PC_OUTPUT}.new)
endif()
