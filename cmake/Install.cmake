# Install rules and packaging.
#
# The program finds its files beside itself, so it is installed as one
# folder: the program with wav/ next to it. A launcher link in the games
# folder points into it; the desktop entry, the icons and the AppStream
# metadata go to the usual places under share/, all under one id.
include(GNUInstallDirs)

set(HAKORON_APP_ID org.example.hakoron)
set(HAKORON_INSTALL_APPDIR "lib/hakoron" CACHE STRING "Folder under the prefix that holds the program and wav/")
set(HAKORON_INSTALL_LAUNCHERDIR "games" CACHE STRING "Folder under the prefix for the launcher link (empty: none)")

# It links no library of its own, so the installed program needs no run path.
set_target_properties(hakoron PROPERTIES INSTALL_RPATH "")
install(TARGETS hakoron RUNTIME DESTINATION ${HAKORON_INSTALL_APPDIR})
install(FILES ${PROJECT_SOURCE_DIR}/wav/1.wav ${PROJECT_SOURCE_DIR}/wav/2.wav ${PROJECT_SOURCE_DIR}/wav/3.wav
        DESTINATION ${HAKORON_INSTALL_APPDIR}/wav)

# A relative link, so the tree works under any prefix and inside a package
# root; the program resolves it to its real folder on start.
if(HAKORON_INSTALL_LAUNCHERDIR AND NOT HAKORON_INSTALL_LAUNCHERDIR STREQUAL HAKORON_INSTALL_APPDIR)
  file(RELATIVE_PATH launcher_target /prefix/${HAKORON_INSTALL_LAUNCHERDIR} /prefix/${HAKORON_INSTALL_APPDIR}/hakoron)
  set(launcher ${CMAKE_BINARY_DIR}/launcher/hakoron)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
  file(CREATE_LINK ${launcher_target} ${launcher} SYMBOLIC)
  install(FILES ${launcher} DESTINATION ${HAKORON_INSTALL_LAUNCHERDIR})
endif()

# The larger theme sizes are the 32 x 32 art enlarged by whole factors.
add_executable(hakoron_icon_sizes ${PROJECT_SOURCE_DIR}/packaging/icon_sizes.cpp)
target_link_libraries(hakoron_icon_sizes PRIVATE Qt6::Gui)
set_target_properties(hakoron_icon_sizes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(icon_sizes 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${icon_dir}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND hakoron_icon_sizes ${PROJECT_SOURCE_DIR}/assets/hakoron.png ${icon_dir} ${icon_sizes}
  DEPENDS hakoron_icon_sizes ${PROJECT_SOURCE_DIR}/assets/hakoron.png
  COMMENT "Enlarging the program icon")
add_custom_target(hakoron_icons ALL DEPENDS ${icon_files})

set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/assets/hakoron.png DESTINATION ${hicolor}/32x32/apps RENAME ${HAKORON_APP_ID}.png)
foreach(size IN LISTS icon_sizes)
  install(FILES ${icon_dir}/${size}.png DESTINATION ${hicolor}/${size}x${size}/apps RENAME ${HAKORON_APP_ID}.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HAKORON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${HAKORON_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${HAKORON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${HAKORON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The .deb: library dependencies from shlibdeps (they bring Qt's xcb and
# multimedia plugins), plus what the program only loads at run time: the
# Japanese faces and Qt's Japanese translation of its standard buttons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hakoron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Hakoron developers")
set(CPACK_PACKAGE_CONTACT "The Hakoron developers <dev@hakoron.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-dice ladder puzzle (Japanese)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Dice fall down six posts. Lay rungs between them with the mouse to steer each die into a bin, "
       "where equal faces merge and score. All texts of the game are in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HomePageAddress})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, xdg-utils, libasound2")
include(CPack)
