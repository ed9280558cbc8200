# Win32 programs that load K32PNM.fio from their own directory: DLLs under the
# host libraries' names, and a copy of the release module, placed there.

# A DLL named NAME (k32Comm, kFioUtil) from the sources that follow, built into
# DIR so that a K32PNM.fio loaded from DIR binds to it.
function(k32pnm_host_library target name dir)
    add_library(${target} SHARED ${ARGN})
    target_link_options(${target} PRIVATE ${K32PNM_STATIC_RUNTIME})
    set_target_properties(${target} PROPERTIES
        PREFIX "" OUTPUT_NAME ${name}
        RUNTIME_OUTPUT_DIRECTORY ${dir}
        ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/lib)
endfunction()

# TARGET copies the release K32PNM.fio, the bytes that ship, and its debug file
# into DIR whenever the module is rebuilt.
function(k32pnm_module_copy target dir)
    set(release ${K32PNM_RELEASE_DIR}/K32PNM.fio ${K32PNM_RELEASE_DIR}/K32PNM.fio.debug)
    add_custom_command(
        OUTPUT ${dir}/K32PNM.fio ${dir}/K32PNM.fio.debug
        COMMAND ${CMAKE_COMMAND} -E copy ${release} ${dir}
        DEPENDS ${release} K32PNM_release
        COMMENT "Copying the release K32PNM.fio into ${dir}")
    add_custom_target(${target} ALL DEPENDS ${dir}/K32PNM.fio ${dir}/K32PNM.fio.debug)
endfunction()
