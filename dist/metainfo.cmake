# The metainfo from its template: the release's version and date and, once
# BIX_SCREENSHOT_URL says where the store screenshots are published, the
# screenshots with their captions.  The build includes this file; a test runs
# it alone (cmake -DMETAINFO_IN=... -DMETAINFO_OUT=... -DPROJECT_VERSION=...
# -DBIX_RELEASE_DATE=... [-DBIX_SCREENSHOT_URL=...] -P metainfo.cmake).

# The screenshots `make screenshots` takes, as NAME|CAPTION: NAME.png each.
set(BIX_SCREENSHOT_LIST
  "menu|The main menu"
  "view3d|A maze in the first-person 3D view"
  "map|The same maze on the overhead map"
  "cards|The card memory round after every third level")

set(BIX_SCREENSHOTS "")
if(BIX_SCREENSHOT_URL)
  string(REGEX REPLACE "/+$" "" shot_base "${BIX_SCREENSHOT_URL}")
  set(shot_type " type=\"default\"")
  string(APPEND BIX_SCREENSHOTS "  <screenshots>\n")
  foreach(shot IN LISTS BIX_SCREENSHOT_LIST)
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 shot_name)
    list(GET shot 1 shot_caption)
    string(APPEND BIX_SCREENSHOTS
      "    <screenshot${shot_type}>\n"
      "      <caption>${shot_caption}</caption>\n"
      "      <image type=\"source\" width=\"640\" height=\"480\">${shot_base}/${shot_name}.png</image>\n"
      "    </screenshot>\n")
    set(shot_type "")
  endforeach()
  string(APPEND BIX_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file(${METAINFO_IN} ${METAINFO_OUT} @ONLY)
