# The project's targets, as CMakePresets.json lists them: every configure
# preset that is not hidden is one, and its vendor field says what the
# project's scripts do with it, in "roles":
#   test       scripts/test.sh builds it and runs its tests
#   release    scripts/release.sh packs it, scripts/build.sh builds it
#   demo       scripts/build.sh also runs its example host (a release target)
#   benchmark  scripts/benchmark.sh measures it here, or models it (ARM)
# and in "setup" a script that must succeed before its tests can run.
# Adding a target is adding its presets; tests/project/check_targets.cmake
# holds the presets and every script's list to this.
#
# Included: kelvra_targets(<variable> <role>) and
# kelvra_target_setup(<variable> <preset>). As a script, one name a line:
#   cmake -DROLE=<role> -P cmake/targets.cmake        the presets of a role
#   cmake -DPRESET=<preset> -P cmake/targets.cmake    its setup script, if any
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()
set(KELVRA_TARGET_ROLES test release demo benchmark)
# The scripts that iterate targets, each with the roles it iterates (what
# it prints with --list, "<role> <preset>" a line): the targets check holds
# each to the presets, and its self-test plants a fault into each.
set(KELVRA_TARGET_SCRIPTS "scripts/test.sh=test" "scripts/build.sh=release,demo" "scripts/release.sh=release")
get_filename_component(KELVRA_PRESETS_FILE ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json ABSOLUTE)

# The visible configure presets' names.
function(kelvra_presets variable)
    file(READ ${KELVRA_PRESETS_FILE} presets)
    string(JSON count LENGTH "${presets}" configurePresets)
    set(names "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON hidden ERROR_VARIABLE no_hidden GET "${presets}" configurePresets ${i} hidden)
        if(no_hidden OR NOT hidden)
            string(JSON name GET "${presets}" configurePresets ${i} name)
            list(APPEND names ${name})
        endif()
    endforeach()
    set(${variable} ${names} PARENT_SCOPE)
endfunction()

# A setting of the vendor field of a configure preset (empty if it has none).
function(kelvra_target_setting variable preset setting)
    file(READ ${KELVRA_PRESETS_FILE} presets)
    string(JSON count LENGTH "${presets}" configurePresets)
    math(EXPR last "${count} - 1")
    set(value "")
    foreach(i RANGE ${last})
        string(JSON name GET "${presets}" configurePresets ${i} name)
        if(name STREQUAL preset)
            string(JSON value ERROR_VARIABLE missing GET "${presets}" configurePresets ${i} vendor kelvraHelper
                ${setting})
            if(missing)
                set(value "")
            endif()
        endif()
    endforeach()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# A preset's roles, as a CMake list.
function(kelvra_target_roles variable preset)
    kelvra_target_setting(array ${preset} roles)
    set(roles "")
    if(array)
        string(JSON count LENGTH "${array}")
        if(count GREATER 0)
            math(EXPR last "${count} - 1")
            foreach(i RANGE ${last})
                string(JSON role GET "${array}" ${i})
                list(APPEND roles ${role})
            endforeach()
        endif()
    endif()
    set(${variable} ${roles} PARENT_SCOPE)
endfunction()

function(kelvra_targets variable role)
    if(NOT role IN_LIST KELVRA_TARGET_ROLES)
        message(FATAL_ERROR "no role \"${role}\": the roles are ${KELVRA_TARGET_ROLES}")
    endif()
    kelvra_presets(presets)
    set(targets "")
    foreach(preset IN LISTS presets)
        kelvra_target_roles(roles ${preset})
        if(role IN_LIST roles)
            list(APPEND targets ${preset})
        endif()
    endforeach()
    set(${variable} ${targets} PARENT_SCOPE)
endfunction()

function(kelvra_target_setup variable preset)
    kelvra_target_setting(setup ${preset} setup)
    set(${variable} "${setup}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(DEFINED ROLE)
        kelvra_targets(targets ${ROLE})
        string(REPLACE ";" "\n" lines "${targets}")
    elseif(DEFINED PRESET)
        kelvra_target_setup(lines ${PRESET})
    else()
        message(FATAL_ERROR "usage: cmake -DROLE=<role> | -DPRESET=<preset> -P targets.cmake")
    endif()
    if(lines)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${lines}")
    endif()
endif()
