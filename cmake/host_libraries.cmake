# Win32 programs that load K32PNM.fio from their own directory: DLLs under the
# host libraries' names, and a copy of the module, placed there.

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

# TARGET copies K32PNM.fio into DIR whenever the module is rebuilt.
function(k32pnm_module_copy target dir)
    add_custom_command(
        OUTPUT ${dir}/K32PNM.fio
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:K32PNM> ${dir}/K32PNM.fio
        DEPENDS K32PNM
        COMMENT "Copying K32PNM.fio into ${dir}")
    add_custom_target(${target} ALL DEPENDS ${dir}/K32PNM.fio)
endfunction()
