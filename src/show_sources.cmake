# The show's own sources: every folder but platform/ and capture/, and apart
# from them the program's entry, the same for every host. Shared by the
# desktop build and the browser build (platform/web/); files are picked up by
# folder so that adding one needs no edit here.
file(GLOB VYX_SHOW_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/driver/*.cpp ${CMAKE_CURRENT_LIST_DIR}/music/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/*.cpp ${CMAKE_CURRENT_LIST_DIR}/text/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets/*.cpp ${CMAKE_CURRENT_LIST_DIR}/state/*.cpp)
set(VYX_SHOW_ENTRY ${CMAKE_CURRENT_LIST_DIR}/driver/main.cpp)
list(REMOVE_ITEM VYX_SHOW_SOURCES ${VYX_SHOW_ENTRY})
