# Install rules and packaging.
#
# The program finds its files beside itself, so it is installed as one
# folder: the program with wav/ next to it. A launcher link in the games
# folder points into it; the desktop entry, the icons and the AppStream
# metadata go to the usual places under share/, all under one id.
include(GNUInstallDirs)

set(HAKORON_INSTALL_APPDIR "lib/hakoron" CACHE STRING "Folder under the prefix that holds the program and wav/")
set(HAKORON_INSTALL_LAUNCHERDIR "games" CACHE STRING "Folder under the prefix for the launcher link (empty: none)")
option(HAKORON_PORTABLE "Install a portable copy, which keeps its high scores beside the program" OFF)
# The day of the release, as the Debian changelog's first entry has it.
set(HAKORON_RELEASE_DATE 2026-12-22)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# It links no library of its own, so the installed program needs no run path.
set_target_properties(hakoron PROPERTIES INSTALL_RPATH "")
install(TARGETS hakoron RUNTIME DESTINATION ${HAKORON_INSTALL_APPDIR})
# A stripped install (the package) also loses what Debian strips: the compilers' notes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HAKORON_INSTALL_APPDIR}/hakoron\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${PROJECT_SOURCE_DIR}/wav/1.wav ${PROJECT_SOURCE_DIR}/wav/2.wav ${PROJECT_SOURCE_DIR}/wav/3.wav
        DESTINATION ${HAKORON_INSTALL_APPDIR}/wav)

# The mark of a system install (game/Main.h): such a copy never writes beside
# its program, whoever runs it; each player's records go to their data folder.
if(NOT HAKORON_PORTABLE)
  file(WRITE ${CMAKE_BINARY_DIR}/system-install
       "Installed for the system: each player's high scores are kept in ~/.local/share/hakoron/hakoron.ini.\n")
  install(FILES ${CMAKE_BINARY_DIR}/system-install DESTINATION ${HAKORON_INSTALL_APPDIR})
endif()

# A relative link, so the tree works under any prefix and inside a package
# root; the program resolves it to its real folder on start.
if(HAKORON_INSTALL_LAUNCHERDIR AND NOT HAKORON_INSTALL_LAUNCHERDIR STREQUAL HAKORON_INSTALL_APPDIR)
  file(RELATIVE_PATH launcher_target /prefix/${HAKORON_INSTALL_LAUNCHERDIR} /prefix/${HAKORON_INSTALL_APPDIR}/hakoron)
  set(launcher ${CMAKE_BINARY_DIR}/launcher/hakoron)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
  file(CREATE_LINK ${launcher_target} ${launcher} SYMBOLIC)
  install(FILES ${launcher} DESTINATION ${HAKORON_INSTALL_LAUNCHERDIR})
endif()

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

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HAKORON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${HAKORON_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${HAKORON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${HAKORON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_CONTACT "${HAKORON_DEVELOPER} <dev@hakoron.example.org>")

# The licence, the changelog and the manual page. The copyright file takes
# the licence from LICENSE, in Debian's machine-readable form.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(license_holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" license_text "${license}")
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
set(doc_dir ${CMAKE_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${doc_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/hakoron.6.in ${doc_dir}/hakoron.6 @ONLY)
# Compressed without name or time stamp, so a rebuild gives the same bytes.
add_custom_command(OUTPUT ${doc_dir}/changelog.gz ${doc_dir}/hakoron.6.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${doc_dir}/changelog
  COMMAND gzip -9nf ${doc_dir}/changelog
  COMMAND gzip -9nfk ${doc_dir}/hakoron.6
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${doc_dir}/hakoron.6
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(hakoron_docs ALL DEPENDS ${doc_dir}/changelog.gz ${doc_dir}/hakoron.6.gz)
install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hakoron)
install(FILES ${doc_dir}/hakoron.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The .deb: library dependencies from shlibdeps, plus what the program only
# loads at run time: the Japanese faces, Qt's Japanese translation of its
# standard buttons, ALSA for the sounds (opened after the first paint), and
# the Wayland platform for a Wayland session. A portable copy makes no package.
if(NOT HAKORON_PORTABLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME hakoron)
  set(CPACK_PACKAGE_VERSION ${HAKORON_RELEASE})
  set(CPACK_PACKAGE_VENDOR ${HAKORON_DEVELOPER})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-dice ladder puzzle (Japanese)")
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
         "Dice fall down six posts. Lay rungs between them with the mouse to steer\n"
         "each die into a bin, where equal faces merge and score, up to three times\n"
         "in a chain; a full bin that takes a die of another face ends the game.\n"
         "\n"
         "Three levels of 30, 50 and 100 dice; the best score of each is kept with\n"
         "its name and date. All texts of the game are in Japanese.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HomePageAddress})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The Wayland state fix calls Qt's platform window, whose interface holds for one Qt release only.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, xdg-utils, libasound2, qt6-base-abi (= ${Qt6Gui_VERSION})")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME hakoron)
  include(CPack)
endif()
