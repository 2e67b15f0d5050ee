# The version and the copyright line are each written in one place and must
# read the same wherever they are repeated: the newest entry of
# debian/changelog names the project's version, and the credits picture's
# text, NOTICE and debian/copyright carry the copyright line of LICENSE.
# cmake -DSOURCE=DIR -DVERSION=X.Y.Z -P same_everywhere.cmake
set(faults "")

file(STRINGS ${SOURCE}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^bixtalmor \\(${VERSION}(-[0-9.]+)?\\) ")
  string(APPEND faults "debian/changelog's newest entry is '${top}', not version ${VERSION}\n")
endif()

file(STRINGS ${SOURCE}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT copyright MATCHES "^Copyright \\(C\\) ([0-9-]+) (.+)$")
  string(APPEND faults "LICENSE has no line 'Copyright (C) YEARS HOLDER'\n")
endif()
set(years ${CMAKE_MATCH_1})
set(holder ${CMAKE_MATCH_2})

file(STRINGS ${SOURCE}/data/art/pages.txt credits REGEX "^copyright = ")
if(NOT credits STREQUAL "copyright = ${copyright}")
  string(APPEND faults "data/art/pages.txt says '${credits}', LICENSE '${copyright}'\n")
endif()
file(READ ${SOURCE}/NOTICE notice)
string(FIND "${notice}" "${copyright}" at)
if(at LESS 0)
  string(APPEND faults "NOTICE lacks '${copyright}'\n")
endif()
file(STRINGS ${SOURCE}/debian/copyright deb REGEX "^Copyright: [0-9]")
if(NOT deb STREQUAL "Copyright: ${years} ${holder}")
  string(APPEND faults "debian/copyright says '${deb}', LICENSE '${copyright}'\n")
endif()

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
