# The build names the commit of the library's own checkout: its BUILD-INFO
# names git's HEAD of the source folder, marked -dirty when tracked files
# have uncommitted changes. A copy of the library inside another project's
# git checkout (vendored, not a checkout of its own) names none of that
# project's commits: "unknown".
#   cmake -DPROJECT_SOURCE=... -DBUILD_DIR=... -DWORK_DIR=... -DGIT=... -DGENERATOR=... -DHOST_SOURCE=...
#         -P check_build_info.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
make_fresh_work_dir()

function(commit_named_by build_info variable)
    file(STRINGS ${build_info} lines REGEX "^commit ")
    string(REGEX REPLACE "^commit " "" commit "${lines}")
    set(${variable} "${commit}" PARENT_SCOPE)
endfunction()

run(${GIT} -C ${PROJECT_SOURCE} rev-parse HEAD)
set(expected ${last_output})
run(${GIT} -C ${PROJECT_SOURCE} status --porcelain --untracked-files=no)
if(NOT last_output STREQUAL "")
    string(APPEND expected -dirty)
endif()
commit_named_by(${BUILD_DIR}/build-info/BUILD-INFO named)
if(NOT named STREQUAL expected)
    message(FATAL_ERROR "the build names commit ${named}; its checkout is at ${expected}")
endif()
message(STATUS "the build names its checkout's commit ${named}")

# The library's tracked files copied into a host project's own repository.
set(host ${WORK_DIR}/host)
set(vendored ${host}/third_party/kelvraHelper)
run(${GIT} -C ${PROJECT_SOURCE} ls-files)
string(REPLACE "\n" ";" files "${last_output}")
foreach(file IN LISTS files)
    get_filename_component(folder ${vendored}/${file} DIRECTORY)
    file(COPY ${PROJECT_SOURCE}/${file} DESTINATION ${folder})
endforeach()
file(COPY ${HOST_SOURCE}/CMakeLists.txt DESTINATION ${host})
run(${GIT} -C ${host} init --quiet)
run(${GIT} -C ${host} add .)
run(${GIT} -C ${host} -c user.name=host -c user.email=host@example.invalid commit --quiet -m host)
run(${CMAKE_COMMAND} -S ${host} -B ${WORK_DIR}/build -G ${GENERATOR} -DKELVRA_HELPER_SOURCE=${vendored})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --target kelvraHelper_build_info)
commit_named_by(${WORK_DIR}/build/kelvraHelper/build-info/BUILD-INFO named)
if(NOT named STREQUAL "unknown")
    run(${GIT} -C ${host} rev-parse HEAD)
    message(FATAL_ERROR "a vendored copy names commit ${named} (the host's is ${last_output})")
endif()
message(STATUS "a copy inside a host's repository names commit unknown")
remove_work_dir()
