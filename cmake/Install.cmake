# SPDX-License-Identifier: MIT
# Install rules, laid out as cmake/Layout.cmake says. The Debian package is
# built from debian/ on these rules.

# The day of the release: the date of debian/changelog's first entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog signoff REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])" _ "${signoff}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(LENGTH ${month} digits)
string(LENGTH ${CMAKE_MATCH_1} day_digits)
if(digits EQUAL 1)
  set(month 0${month})
endif()
set(day ${CMAKE_MATCH_1})
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
set(HAKORON_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# It links no library of its own, so the installed program needs no run path.
set_target_properties(hakoron PROPERTIES INSTALL_RPATH "")
set(waves ${PROJECT_SOURCE_DIR}/wav/1.wav ${PROJECT_SOURCE_DIR}/wav/2.wav ${PROJECT_SOURCE_DIR}/wav/3.wav)

# A portable copy: the program with wav/ beside it, where it keeps its records too.
if(HAKORON_PORTABLE)
  install(TARGETS hakoron RUNTIME DESTINATION .)
  install(FILES ${waves} DESTINATION wav)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  return()
endif()

install(TARGETS hakoron RUNTIME DESTINATION ${HAKORON_INSTALL_BINDIR})
install(FILES ${waves} DESTINATION ${HAKORON_INSTALL_DATADIR}/wav)
# The mark of a system install (game/Main.h): such a copy never writes beside
# its program, whoever runs it; each player's records go to their data folder.
file(WRITE ${CMAKE_BINARY_DIR}/system-install
     "Installed for the system: each player's high scores are kept in ~/.local/share/hakoron/hakoron.ini.\n")
install(FILES ${CMAKE_BINARY_DIR}/system-install DESTINATION ${HAKORON_INSTALL_DATADIR})
# The records a player starts from until their first best score; the administrator's to edit.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/hakoron.ini DESTINATION ${HAKORON_INSTALL_SEEDDIR})

# Icons: 16, 24 and 32 are drawn as they are; the larger theme sizes are the
# 24 and 32 pixel art enlarged by whole factors.
add_executable(hakoron_icon_sizes ${PROJECT_SOURCE_DIR}/packaging/icon_sizes.cpp)
target_link_libraries(hakoron_icon_sizes PRIVATE Qt6::Gui)
set_target_properties(hakoron_icon_sizes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
function(install_icon file size)
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${HAKORON_APP_ID}.png)
endfunction()
set(icon_files)
# enlarge(ART SIZE...): ART enlarged to each SIZE, a whole multiple of its own.
function(enlarge art)
  set(outputs)
  foreach(size IN LISTS ARGN)
    list(APPEND outputs ${icon_dir}/${size}.png)
    install_icon(${icon_dir}/${size}.png ${size})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND hakoron_icon_sizes ${art} ${icon_dir} ${ARGN}
    DEPENDS hakoron_icon_sizes ${art}
    COMMENT "Enlarging the icon to ${ARGN}")
  set(icon_files ${icon_files} ${outputs} PARENT_SCOPE)
endfunction()
install_icon(${PROJECT_SOURCE_DIR}/assets/hakoron-16.png 16)
install_icon(${PROJECT_SOURCE_DIR}/assets/hakoron-24.png 24)
install_icon(${PROJECT_SOURCE_DIR}/assets/hakoron.png 32)
enlarge(${PROJECT_SOURCE_DIR}/assets/hakoron-24.png 48)
enlarge(${PROJECT_SOURCE_DIR}/assets/hakoron.png 64 128 256)
add_custom_target(hakoron_icons ALL DEPENDS ${icon_files})

# The desktop entry and the AppStream data, named by the id.
set(packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/hakoron.desktop.in ${packaging}/${HAKORON_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/hakoron.metainfo.xml.in ${packaging}/${HAKORON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging}/${HAKORON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${HAKORON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page names the folders of this install.
configure_file(${PROJECT_SOURCE_DIR}/packaging/hakoron.6.in ${packaging}/hakoron.6 @ONLY)
install(FILES ${packaging}/hakoron.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(HAKORON_INSTALL_DOCS)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/debian/changelog
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
