# The licence, and the Debian package made by CPack.

set(CPACK_PACKAGE_CONTACT "Quorvel developers <dev@quorvel.invalid>")

include(${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)

if(NOT QUORVEL_DEBIAN_DOCS)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  # Debian wants the licence as its machine-readable copyright file (and flags a
  # second copy), and a changelog compressed beside it.
  QuorvelDebianCopyright(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/debian/copyright)
  QuorvelDebianChangelog(${PROJECT_BINARY_DIR}/debian/changelog)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reflex game: keep the pointer on the jumping field")
set(CPACK_PACKAGE_DESCRIPTION "\
Quorvel is a small reflex game in one borderless window of three bands:
black, an aqua field, black. Every 200 ms the field jumps to a new height.
The first movement of the pointer off the field ends the game and stops the
clock; the longest game of the run stays as the best result. The texts of
the game are in Russian.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Directories as Debian's own packages have them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Two builds of one version make the same package: the archives' times are the
# release's unless the builder gives SOURCE_DATE_EPOCH, which cpack reads when it runs.
QuorvelReleaseEpoch(QUORVEL_RELEASE_EPOCH)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/QuorvelCPackTime.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${QUORVEL_RELEASE_EPOCH})\n"
  "endif()\n")

include(CPack)
