# Run by `cmake --install` (and cpack): writes the results site's systemd unit
# with the program's full path under the prefix the install has.
# Set before: UNIT_TEMPLATE, UNIT_FOLDER and PROGRAM_FOLDER (relative to the
# prefix, or absolute), UNIT_NAME.
set(program ${PROGRAM_FOLDER}/brikolo-results)
if(NOT IS_ABSOLUTE "${program}")
  set(program "${CMAKE_INSTALL_PREFIX}/${program}")
endif()
set(BRIKOLO_RESULTS_PROGRAM "${program}")
set(folder ${UNIT_FOLDER})
if(NOT IS_ABSOLUTE "${folder}")
  set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
endif()
set(unit "$ENV{DESTDIR}${folder}/${UNIT_NAME}")
message(STATUS "Installing: ${unit}")
configure_file("${UNIT_TEMPLATE}" "${unit}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${unit}")
