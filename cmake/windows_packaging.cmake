# The Windows products, made by the build itself from what `cmake --install`
# puts in a folder of its own (quorvel.exe, LICENSE.txt, README.txt, side by
# side): a flat ZIP (platform/windows/make_zip.cmake), and an installer (CPack's
# NSIS) for the one user who runs it.
# Their names carry the version: quorvel-<version>-windows-x64.zip and
# quorvel-<version>-windows-x64-setup.exe, in build/windows/products.
find_program(MAKENSIS makensis REQUIRED)  # Debian: nsis
find_program(ZIP_PROGRAM zip REQUIRED)    # Debian: zip

# Notepad's line ends; the README starts with the byte order mark that tells
# older Notepads it is UTF-8.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/platform/windows/README.txt.in ${PROJECT_BINARY_DIR}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "${QUORVEL_VENDOR}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUORVEL_FILE_DESCRIPTION}")
set(product quorvel-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_FILE_NAME ${product})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${QUORVEL_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${QUORVEL_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/products)
# The installed tree comes from the staging folder below, not from CPack's own
# install, which would build the project again from inside its build.
set(stage ${PROJECT_BINARY_DIR}/products/stage)
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "${stage};.")
set(CPACK_QUORVEL_STAGE "${stage}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/platform/windows/cpack_options.cmake)

# The installer's template (platform/windows/NSIS.template.in) and what it names;
# only variables named CPACK_ reach it.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/platform/windows)
set(CPACK_NSIS_PACKAGE_NAME "${QUORVEL_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${QUORVEL_NAME}")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_QUORVEL_NSIS_PROGRAM quorvel.exe)
# The Start-menu entry is named as the desktop entry names the game.
set(CPACK_QUORVEL_NSIS_LINK_NAME "${QUORVEL_NAME}")
file(STRINGS ${PROJECT_SOURCE_DIR}/data/${QUORVEL_APP_ID}.desktop.in CPACK_QUORVEL_NSIS_LINK_COMMENT
  REGEX "^Comment=" LIMIT_COUNT 1)
string(REGEX REPLACE "^Comment=" "" CPACK_QUORVEL_NSIS_LINK_COMMENT "${CPACK_QUORVEL_NSIS_LINK_COMMENT}")
set(CPACK_QUORVEL_NSIS_ICON ${QUORVEL_ICO})
include(CPack)

set(QUORVEL_ZIP ${PROJECT_BINARY_DIR}/products/${product}.zip)
set(QUORVEL_INSTALLER ${PROJECT_BINARY_DIR}/products/${product}-setup.exe)
set(products ${QUORVEL_ZIP} ${QUORVEL_INSTALLER})
add_custom_command(OUTPUT ${products}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage} --config $<CONFIG>
  # At the release's time (windows_program.cmake).
  COMMAND ${QUORVEL_SH} ${QUORVEL_AT_RELEASE_TIME} ${CMAKE_COMMAND} -DSTAGE=${stage}
    -DZIP=${QUORVEL_ZIP} -DZIP_PROGRAM=${ZIP_PROGRAM}
    -P ${PROJECT_SOURCE_DIR}/platform/windows/make_zip.cmake
  COMMAND ${QUORVEL_SH} ${QUORVEL_AT_RELEASE_TIME}
    ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  DEPENDS quorvel ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/README.txt
    ${PROJECT_SOURCE_DIR}/platform/windows/NSIS.template.in
    ${PROJECT_SOURCE_DIR}/platform/windows/cpack_options.cmake
    ${PROJECT_SOURCE_DIR}/platform/windows/make_zip.cmake ${QUORVEL_ICO}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Making the ZIP and the installer"
  VERBATIM)
add_custom_target(windows_products ALL DEPENDS ${products})
