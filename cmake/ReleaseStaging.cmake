# Run by CPack once it has staged the files of an archive: every file and
# folder gets the build's time (CPACK_KELVRA_SOURCE_DATE_EPOCH) and a fixed
# mode, folders and programs 0755 and the rest 0644, so that neither the
# time of the build nor the umask of the user reaches the archive.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}" OR entry MATCHES "\\.(dll|exe)$" OR entry MATCHES "\\.so(\\.[0-9]+)*$")
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    else()
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
endforeach()
list(APPEND entries "${CPACK_TEMPORARY_DIRECTORY}")
execute_process(COMMAND touch -h -d "@${CPACK_KELVRA_SOURCE_DATE_EPOCH}" ${entries} COMMAND_ERROR_IS_FATAL ANY)
