# Where `cmake --install` puts the game under its prefix. Games go to the
# prefix's "games" folder (/usr/games, /usr/local/games), as Debian wants;
# -DBRIKOLO_INSTALL_GAMESDIR=bin suits systems that keep them with the
# other programs. Their shared data goes to <datadir>/brikolo.
include(GNUInstallDirs)
set(BRIKOLO_INSTALL_GAMESDIR games CACHE STRING
    "Folder under the install prefix that takes the game's program")
set(BRIKOLO_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/brikolo)
# The installed program finds its shared data from its own folder, so a tree
# installed under any prefix, or into a DESTDIR, finds its own.
set(brikolo_full_gamesdir ${BRIKOLO_INSTALL_GAMESDIR})
if(NOT IS_ABSOLUTE ${brikolo_full_gamesdir})
  set(brikolo_full_gamesdir ${CMAKE_INSTALL_PREFIX}/${brikolo_full_gamesdir})
endif()
file(RELATIVE_PATH BRIKOLO_SHARE_FROM_PROGRAM ${brikolo_full_gamesdir}
     ${CMAKE_INSTALL_FULL_DATADIR}/brikolo)
# The sound module, which only the game opens, lies in a library folder of
# the game's own under the prefix (lib/brikolo); the program finds it from
# its own folder as it finds its shared data.
set(BRIKOLO_INSTALL_MODULEDIR lib/brikolo CACHE STRING
    "Folder under the install prefix that takes the game's sound module")
set(brikolo_full_moduledir ${BRIKOLO_INSTALL_MODULEDIR})
if(NOT IS_ABSOLUTE ${brikolo_full_moduledir})
  set(brikolo_full_moduledir ${CMAKE_INSTALL_PREFIX}/${brikolo_full_moduledir})
endif()
file(RELATIVE_PATH BRIKOLO_MODULE_FROM_PROGRAM ${brikolo_full_gamesdir} ${brikolo_full_moduledir})
