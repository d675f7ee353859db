# The sources of the program vyx, for the browser build (platform/web/), which
# compiles them into one executable with its own host: every room's folder
# but platform/ and capture/, and apart from them the program's entry.
# Files are picked up by folder so that adding one needs no edit here; the
# desktop build makes a library of each room instead (src/CMakeLists.txt).
set(VYX_SHOW_ROOMS state assets scene text music show player cli)
set(VYX_SHOW_SOURCES)
foreach(room ${VYX_SHOW_ROOMS})
  file(GLOB room_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${room}/*.cpp)
  list(APPEND VYX_SHOW_SOURCES ${room_sources})
endforeach()
set(VYX_SHOW_ENTRY ${CMAKE_CURRENT_LIST_DIR}/cli/main.cpp)
list(REMOVE_ITEM VYX_SHOW_SOURCES ${VYX_SHOW_ENTRY})
