# The metainfo as the build makes it once BIX_SCREENSHOT_URL is set: every
# screenshot at that address, each with its caption, and still valid for
# the store (appstreamcli validate --strict).
# cmake -DSOURCE=DIR -DWORK=DIR -DVERSION=X.Y.Z -DDATE=YYYY-MM-DD -P metainfo_screenshots.cmake
set(PROJECT_VERSION ${VERSION})
set(BIX_RELEASE_DATE ${DATE})
set(BIX_SCREENSHOT_URL "https://shots.example.org/bixtalmor/${VERSION}/")
set(METAINFO_IN ${SOURCE}/dist/org.bixtalmor.BixTalmor.metainfo.xml.in)
set(METAINFO_OUT ${WORK}/screenshots.metainfo.xml)
include(${SOURCE}/dist/metainfo.cmake)

file(READ ${METAINFO_OUT} xml)
foreach(shot IN LISTS BIX_SCREENSHOT_LIST)
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 name)
  list(GET shot 1 caption)
  string(FIND "${xml}" "<caption>${caption}</caption>\n      <image type=\"source\" width=\"640\" height=\"480\">https://shots.example.org/bixtalmor/${VERSION}/${name}.png</image>" at)
  if(at LESS 0)
    message(FATAL_ERROR "the metainfo does not show ${name}.png with its caption:\n${xml}")
  endif()
endforeach()
string(REGEX MATCHALL "type=\"default\"" defaults "${xml}")
list(LENGTH defaults n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "${n} default screenshots, not one:\n${xml}")
endif()

execute_process(COMMAND appstreamcli validate --strict --no-net ${METAINFO_OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli rejects the metainfo with screenshots:\n${out}")
endif()
