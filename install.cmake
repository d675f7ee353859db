# What `cmake --install` puts where, under any prefix, laid out as Debian lays
# out games: the show in games/ (/usr/games under /usr), its data in
# share/games/vyx, vyx-capture in bin/. Each program finds the installed data
# by the way from its own folder to them, so that the prefix can move.
include(GNUInstallDirs)
set(VYX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/vyx)

# Installs `target` into `dir` under the prefix and tells it the way from
# there to the data.
function(vyx_install_program target dir)
  install(TARGETS ${target} DESTINATION ${dir})
  file(RELATIVE_PATH data_path /${dir} /${VYX_INSTALL_DATA_DIR})
  target_compile_definitions(${target} PRIVATE VYX_DATA_FROM_EXECUTABLE="${data_path}")
endfunction()
vyx_install_program(vyx games)
vyx_install_program(vyx-capture ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY data/ DESTINATION ${VYX_INSTALL_DATA_DIR})
install(FILES docs/man/vyx.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES docs/man/vyx-capture.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
