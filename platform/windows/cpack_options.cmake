# Read by CPack for each of its generators: the installer's name says what it is
# beside the ZIP that holds quorvel.exe itself.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()

# What the uninstaller removes, in the order of the names: CPack's own lists
# follow the order the staging folder gives, which differs from one file system
# to another, and the installer with them. GLOB sorts; folders deepest first.
file(GLOB_RECURSE staged LIST_DIRECTORIES true RELATIVE "${CPACK_QUORVEL_STAGE}"
  "${CPACK_QUORVEL_STAGE}/*")
set(CPACK_QUORVEL_NSIS_DELETE_FILES "")
set(folders "")
foreach(path IN LISTS staged)
  string(REPLACE "/" "\\" windows_path "${path}")
  if(IS_DIRECTORY "${CPACK_QUORVEL_STAGE}/${path}")
    list(APPEND folders "${windows_path}")
  else()
    string(APPEND CPACK_QUORVEL_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${windows_path}\"\n")
  endif()
endforeach()
list(REVERSE folders)
set(CPACK_QUORVEL_NSIS_DELETE_FOLDERS "")
foreach(folder IN LISTS folders)
  string(APPEND CPACK_QUORVEL_NSIS_DELETE_FOLDERS "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
