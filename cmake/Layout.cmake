# SPDX-License-Identifier: MIT
# Where an install puts the game, known before the targets are made: the
# program finds its data and the administrator's seed file by these paths,
# taken from its own folder, so an install works under any prefix and inside
# a package root.
#
# A system install (the default) follows Debian's games layout: the program
# in games/, its sounds and the install's mark in share/games/hakoron/, the
# seed file in etc/hakoron/ (/etc for the prefix /usr, as debhelper passes
# it). A portable copy is one folder: the program with wav/ beside it.
include(GNUInstallDirs)

option(HAKORON_PORTABLE "Install a portable copy, which keeps its high scores beside the program" OFF)
set(HAKORON_INSTALL_BINDIR "games" CACHE STRING "Folder under the prefix for the program")
set(HAKORON_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/hakoron" CACHE STRING
    "Folder under the prefix for the sounds and the mark of a system install")
set(HAKORON_INSTALL_SEEDDIR "${CMAKE_INSTALL_SYSCONFDIR}/hakoron" CACHE STRING
    "Folder for the administrator's seed file hakoron.ini (under the prefix unless absolute)")
option(HAKORON_INSTALL_DOCS "Install the licence and the changelog (a Debian build lays its own)" ON)

# A relative folder is taken under the prefix, the way install() takes it.
function(hakoron_full_path out dir)
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE OUTPUT_VARIABLE full)
  set(${out} ${full} PARENT_SCOPE)
endfunction()
hakoron_full_path(HAKORON_FULL_BINDIR ${HAKORON_INSTALL_BINDIR})
hakoron_full_path(HAKORON_FULL_DATADIR ${HAKORON_INSTALL_DATADIR})
hakoron_full_path(HAKORON_FULL_SEEDDIR ${HAKORON_INSTALL_SEEDDIR})
file(RELATIVE_PATH HAKORON_DATA_FROM_PROGRAM ${HAKORON_FULL_BINDIR} ${HAKORON_FULL_DATADIR})
file(RELATIVE_PATH HAKORON_SEED_FROM_PROGRAM ${HAKORON_FULL_BINDIR} ${HAKORON_FULL_SEEDDIR}/hakoron.ini)
