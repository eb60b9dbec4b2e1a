# Run by `cmake --install` (and cpack): writes the desktop entry with the
# game's full path under the prefix the install has, which is known only now.
# Set before: ENTRY_TEMPLATE, ENTRY_FOLDER and GAMES_FOLDER (both relative to
# the prefix, or absolute), ENTRY_NAME.
set(program ${GAMES_FOLDER}/cubes)
if(NOT IS_ABSOLUTE "${program}")
  set(program "${CMAKE_INSTALL_PREFIX}/${program}")
endif()
set(BRIKOLO_GAME_PROGRAM "${program}")
# An Exec path as it stands when nothing in it needs quoting, in double
# quotes when it holds blanks; a path with quotes, backslashes, dollars or
# percent signs is left to the search path.
if(program MATCHES "^[A-Za-z0-9/._+,:@-]+$")
  set(BRIKOLO_EXEC "${program}")
elseif(program MATCHES "^[^\"`$%\\\\]+$")
  set(BRIKOLO_EXEC "\"${program}\"")
else()
  set(BRIKOLO_EXEC cubes)
endif()
set(folder ${ENTRY_FOLDER})
if(NOT IS_ABSOLUTE "${folder}")
  set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
endif()
set(entry "$ENV{DESTDIR}${folder}/${ENTRY_NAME}")
message(STATUS "Installing: ${entry}")
configure_file("${ENTRY_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
