# The Windows ZIP from the staged files (cmake -DSTAGE=… -DZIP=… -P, run with
# SOURCE_DATE_EPOCH set): every file dated then, as the installer, which keeps
# its files' times, takes them from here too; the entries in the order of their
# names, with no folder entries, no owner and no Unix times, so that the archive
# is the same whoever builds it on whatever file system (CPack's ZIP lists the
# files in the order the folder gives them, with the builder's user id).
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '$ENV{SOURCE_DATE_EPOCH}'")
endif()
find_program(TOUCH touch REQUIRED)
find_program(ZIP_PROGRAM zip REQUIRED)  # Debian: zip

file(GLOB_RECURSE paths LIST_DIRECTORIES true "${STAGE}/*")
execute_process(COMMAND ${TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH} ${paths} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot date the files under ${STAGE}")
endif()

# GLOB lists names in lexicographic order.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
file(REMOVE "${ZIP}")
# zip writes each time as the local time of TZ.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -q -X -D "${ZIP}" ${files}
  WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip could not make ${ZIP}")
endif()
