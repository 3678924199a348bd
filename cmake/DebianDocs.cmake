# Debian's documentation files, written at configure time from what the project keeps,
# and the release's time stamp.

# The licence in Debian's machine-readable copyright format: its copyright line
# becomes the Copyright field, its permission text the indented License body.
function(QuorvelDebianCopyright license output)
  file(STRINGS ${license} lines)
  set(holders "")
  set(body "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(holders "${CMAKE_MATCH_1}")
    elseif(holders STREQUAL "")
      continue()  # the title above the copyright line
    elseif(line STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" body "${body}")
  if(holders STREQUAL "")
    message(FATAL_ERROR "${license} has no \"Copyright (c)\" line")
  endif()
  file(WRITE ${output}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holders}\n"
    "License: Expat\n"
    "${body}")
endfunction()

# Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
function(QuorvelDaysFromCivil year month day result)
  set(y ${year})
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR mp "(${month} + 9) % 12")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${result} ${days} PARENT_SCOPE)
endfunction()

# Seconds since 1970 at midnight UTC of the release date: the one time stamp of a
# build, for the changelog and the package's archives.
function(QuorvelReleaseEpoch result)
  string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" date "${QUORVEL_RELEASE_DATE}")
  QuorvelDaysFromCivil(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} days)
  math(EXPR epoch "${days} * 86400")
  set(${result} ${epoch} PARENT_SCOPE)
endfunction()

# A one-entry changelog for this version, dated with the release, compressed as
# Debian's policy asks (gzip -9, no name or time stamp inside).
function(QuorvelDebianChangelog output)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  QuorvelReleaseEpoch(epoch)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  file(WRITE ${output}
    "quorvel (${PROJECT_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Release ${PROJECT_VERSION}.\n"
    "\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${stamp}\n")
  execute_process(COMMAND ${GZIP_PROGRAM} -9nkf ${output} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${output}")
  endif()
endfunction()
