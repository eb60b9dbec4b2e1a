# A ready installer of the game from what this build has: the game and its
# language and help files, the uninstaller and the launcher where they exist.
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_options ${package_dir}/options.ini)
set(package_description ${package_dir}/package.txt)

set(option_lines
  "[Options]"
  "BackgroundColor=16104645"
  "ProductNativeName=Brikolo"
  "ProductForeignName=Brikolo"
  "ProductVersion=${PROJECT_VERSION}"
  "IniFile=cubes"
  "InitDir=~/Games"
  "ExeName=cubes"
  "ProductFolder=Brikolo")
list(JOIN option_lines "\r\n" option_text)
file(WRITE ${package_options} "${option_text}\r\n")

set(package_depends setup packsetup)
set(files_section "")
set(folders_section "")
if(TARGET cubes)
  string(APPEND files_section "\\cubes=$<TARGET_FILE:cubes>\n")
  # The program's icon beside it, named after it: setup gives it to the
  # program's menu entry.
  string(APPEND files_section
    "\\cubes.png=${PROJECT_SOURCE_DIR}/resources/icons/hicolor/128x128/apps/org.brikolo.Brikolo.png\n")
  list(APPEND package_depends cubes)
endif()
# The game's sound module lies beside it; without it the game is silent.
if(TARGET brikolo-sound)
  string(APPEND files_section "\\brikolo-sound.so=$<TARGET_FILE:brikolo-sound>\n")
  list(APPEND package_depends brikolo-sound)
endif()
set(BRIKOLO_PACKAGE_Language_DIR ${PROJECT_SOURCE_DIR}/resources/Language CACHE PATH
    "Language files of the game for the installer package")
set(BRIKOLO_PACKAGE_Help_DIR ${PROJECT_SOURCE_DIR}/resources/Help CACHE PATH
    "Help files of the game for the installer package")
foreach(sub Language Help)
  file(GLOB sub_files LIST_DIRECTORIES false ${BRIKOLO_PACKAGE_${sub}_DIR}/*)
  list(SORT sub_files)
  if(sub_files)
    string(APPEND folders_section "\\${sub}\n")
    foreach(f ${sub_files})
      get_filename_component(name ${f} NAME)
      string(APPEND files_section "\\${sub}\\${name}=${f}\n")
    endforeach()
  endif()
endforeach()
set(kelvo_path "")
set(uninstall_path "")
if(TARGET Kelvo)
  set(kelvo_path "$<TARGET_FILE:Kelvo>")
  list(APPEND package_depends Kelvo)
endif()
if(TARGET uninstall)
  set(uninstall_path "$<TARGET_FILE:uninstall>")
  list(APPEND package_depends uninstall)
endif()

file(GENERATE OUTPUT ${package_description} CONTENT
"[Options]
File=${package_options}
[Programs]
Kelvo=${kelvo_path}
Uninstall=${uninstall_path}
[Files]
${files_section}[Folders]
${folders_section}[Languages]
${CMAKE_CURRENT_SOURCE_DIR}/lang/russian.ini
${CMAKE_CURRENT_SOURCE_DIR}/lang/ukrainian.ini
${CMAKE_CURRENT_SOURCE_DIR}/lang/english.ini
")

add_custom_command(
  OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/brikolo-setup
  COMMAND packsetup $<TARGET_FILE:setup> ${package_description} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/brikolo-setup
  DEPENDS ${package_depends} ${package_description} ${package_options}
          ${CMAKE_CURRENT_SOURCE_DIR}/lang/russian.ini
          ${CMAKE_CURRENT_SOURCE_DIR}/lang/ukrainian.ini
          ${CMAKE_CURRENT_SOURCE_DIR}/lang/english.ini
  COMMENT "Packing the installer"
  VERBATIM)
add_custom_target(setup_package ALL DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/brikolo-setup)
