# What `cmake --install` puts where, under any prefix, laid out as Debian lays
# out games: the show in games/ (/usr/games under /usr), its data in
# share/games/vyx, vyx-capture in bin/, the manual pages, the desktop entry,
# the icons and the AppStream metadata. Each program finds the installed data
# by the way from its own folder to them, so that the prefix can move.
include(GNUInstallDirs)
set(VYX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/vyx)
# The icon sizes of the hicolor theme that the desktop asks for most.
set(VYX_ICON_SIZES 16 24 32 48 64 128 256 512)

# Installs `target` into `dir` under the prefix and tells it the way from
# there to the data.
function(vyx_install_program target dir)
  install(TARGETS ${target} DESTINATION ${dir})
  file(RELATIVE_PATH data_path /${dir} /${VYX_INSTALL_DATA_DIR})
  target_compile_definitions(${target} PRIVATE VYX_DATA_FROM_EXECUTABLE="${data_path}")
endfunction()
vyx_install_program(vyx games)
vyx_install_program(vyx-capture ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${VYX_DATA_DIR}/ DESTINATION ${VYX_INSTALL_DATA_DIR})
install(FILES docs/man/vyx.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES docs/man/vyx-capture.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES desktop/vyx.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/io.github.vyx.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VYX_ICON_SIZES})
  install(FILES desktop/icons/vyx-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vyx.png)
endforeach()
