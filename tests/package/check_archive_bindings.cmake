# The hosts in other languages as the release archive ships them
# (share/doc/kelvraHelper/bindings/), on the archive's library: the C# host
# compiled from the archive's files with Mono, the Python host run from
# them, each through the binding host test's cases.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DTEST_PROGRAM=... -DMCS=... -DMONO=... -DPYTHON=...
#         -P check_archive_bindings.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()
set(ARCHIVE ON)
install_or_unpack(prefix)
set(bindings ${prefix}/share/doc/kelvraHelper/bindings)
run(${MCS} -nologo -warnaserror -out:${WORK_DIR}/BoostHost.exe ${bindings}/csharp/KelvraHelper.cs
    ${bindings}/csharp/BoostHost.cs)
set(ENV{LD_LIBRARY_PATH} ${prefix}/lib)
set(ENV{PYTHONDONTWRITEBYTECODE} 1)
foreach(host "${MONO}|${WORK_DIR}/BoostHost.exe" "${PYTHON}|${bindings}/python/boost_host.py")
    set(ENV{KELVRA_HOST_COMMAND} "${host}")
    run(${TEST_PROGRAM})
    if(NOT last_output MATCHES "\\[  PASSED  \\] [1-9]")
        message(FATAL_ERROR "the binding host test ran nothing for ${host}:\n${last_output}")
    endif()
    message(STATUS "${host} on the archive's library: every sample exact")
endforeach()
remove_work_dir()
