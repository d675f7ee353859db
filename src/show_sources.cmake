# The show's own sources: every folder but platform/ and capture/, without the
# entries. Shared by the desktop build and the browser build (platform/web/);
# files are picked up by folder so that adding one needs no edit here.
file(GLOB VYX_SHOW_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/driver/*.cpp ${CMAKE_CURRENT_LIST_DIR}/music/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/*.cpp ${CMAKE_CURRENT_LIST_DIR}/text/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets/*.cpp)
list(FILTER VYX_SHOW_SOURCES EXCLUDE REGEX ".*/driver/main(_web)?\\.cpp$")
