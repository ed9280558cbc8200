# Target dist: the release archive dist/K32PNM-<version>.zip in the checkout,
# holding the release K32PNM.fio, its debug file, the install text and
# SHA256SUMS (scripts/dist.sh).
set(K32PNM_DIST_ZIP ${CMAKE_SOURCE_DIR}/dist/K32PNM-${PROJECT_VERSION}.zip)
set(K32PNM_INSTALL_TEXT ${K32PNM_GENERATED_DIR}/INSTALL.txt)
# Read on Windows, so with CR LF line ends.
configure_file(${CMAKE_SOURCE_DIR}/docs/INSTALL.txt.in ${K32PNM_INSTALL_TEXT}
               @ONLY NEWLINE_STYLE CRLF)

set(dist_files ${K32PNM_RELEASE_DIR}/K32PNM.fio ${K32PNM_RELEASE_DIR}/K32PNM.fio.debug
    ${K32PNM_INSTALL_TEXT})
add_custom_command(
    OUTPUT ${K32PNM_DIST_ZIP}
    COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/dist.sh ${K32PNM_DIST_ZIP} ${dist_files}
    DEPENDS ${dist_files} K32PNM_release ${CMAKE_SOURCE_DIR}/scripts/dist.sh
    COMMENT "Writing ${K32PNM_DIST_ZIP}")
add_custom_target(dist DEPENDS ${K32PNM_DIST_ZIP})
