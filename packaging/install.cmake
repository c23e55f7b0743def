# Installs the game where Linux games go and makes the relocatable archive with cpack. Included
# from the top CMakeLists after the tools, so the data folder's targets exist. The Debian package
# is built from debian/ (dpkg-buildpackage), which sets the games layout below.
include(GNUInstallDirs)

set(TV_APP_ID "io.github.tarvoss.Tarvoss" CACHE STRING "The desktop and AppStream identifier")
set(TV_HOMEPAGE_URL "https://tarvoss.github.io" CACHE STRING "The project's home page")
set(TV_SOURCE_URL "https://github.com/tarvoss/tarvoss" CACHE STRING "Where the sources are browsed")
set(TV_BUGTRACKER_URL "${TV_SOURCE_URL}/issues" CACHE STRING "Where bugs are reported")
set(TV_SCREENSHOT_URL "${TV_HOMEPAGE_URL}/screenshots" CACHE STRING "Where the published screenshots are")
# Debian puts games into games/ and share/games/tarvoss; a prefix of one's own keeps bin/.
set(TV_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/tarvoss" CACHE STRING
    "The installed data folder, relative to the prefix (or absolute)")

set(TV_SHARE_DIR ${TV_INSTALL_DATA_DIR})
# The program finds its share folder from its own place, so any prefix works.
if(IS_ABSOLUTE "${TV_SHARE_DIR}")
  set(tv_full_share ${TV_SHARE_DIR})
else()
  set(tv_full_share ${CMAKE_INSTALL_PREFIX}/${TV_SHARE_DIR})
endif()
file(RELATIVE_PATH TV_INSTALL_DATA_REL ${CMAKE_INSTALL_FULL_BINDIR} ${tv_full_share})
target_compile_definitions(tarvoss PRIVATE TV_INSTALL_DATA_REL="${TV_INSTALL_DATA_REL}"
                                           TV_BUILD_DATA_DIR="${TV_DATA_DIR}")

install(TARGETS tarvoss tarvoss-map tarvoss-dxg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The whole data folder as the build made it (a build without TV_BUILD_DATA installs the folder it
# was pointed at).
install(DIRECTORY ${TV_DATA_DIR}/ DESTINATION ${TV_SHARE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

foreach(n ${TV_ICON_SIZES})
  install(FILES ${TV_DATA_DIR}/icons/tarvoss-${n}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps
          RENAME tarvoss.png)
endforeach()

set(TV_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvoss.desktop.in ${TV_PACKAGING}/${TV_APP_ID}.desktop COPYONLY)
# TV_RELEASES_XML: packaging/changelog.cmake.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvoss.metainfo.xml.in ${TV_PACKAGING}/${TV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${TV_PACKAGING}/${TV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TV_PACKAGING}/${TV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages made from the programs' own --help, so they never tell a different story.
find_program(TV_HELP2MAN help2man)
if(NOT TV_HELP2MAN)
  message(FATAL_ERROR "help2man is missing (it makes the manual pages): bash scripts/setup.sh installs it")
endif()
# The manual page names only what this install holds.
set(TV_MAN_DATA_DIR ${tv_full_share})
if(TV_BUILD_DATA AND TV_BUNDLE_FONTS)
  set(TV_MAN_FACES ".I ${tv_full_share}/fonts/\nthe text face (DejaVu Sans Condensed) with its licence, taken before the system's")
else()
  set(TV_MAN_FACES ".I ${TV_SYSTEM_FONT_DIR}/\nthe text face (DejaVu Sans Condensed, else DejaVu Sans)")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvoss.h2m ${TV_PACKAGING}/tarvoss.h2m @ONLY)
set(TV_MAN_PAGES)
function(tv_man_page prog section name)
  set(extra --version-string=${PROJECT_VERSION} --name=${name})
  if(ARGC GREATER 3)
    list(APPEND extra --include=${ARGV3})
  endif()
  set(out ${TV_PACKAGING}/${prog}.${section})
  # The sanitizer runtime must not report the short --help run's allocations as leaks.
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${TV_HELP2MAN} --no-info --no-discard-stderr --section=${section} ${extra} --output=${out}
            $<TARGET_FILE:${prog}>
    DEPENDS ${prog} ${ARGN}
    COMMENT "Manual page ${prog}(${section})"
    VERBATIM)
  set(TV_MAN_PAGES ${TV_MAN_PAGES} ${out} PARENT_SCOPE)
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
tv_man_page(tarvoss 6 "isometric real-time strategy game of robots" ${TV_PACKAGING}/tarvoss.h2m)
tv_man_page(tarvoss-map 1 "make, check and look at Tarvoss map sets")
tv_man_page(tarvoss-dxg 1 "list, view, unpack and pack Tarvoss image lists")
add_custom_target(man_pages ALL DEPENDS ${TV_MAN_PAGES})

# cpack: a relocatable archive of the installed tree (cpack -G TGZ). It runs from wherever it is
# unpacked on a machine with the same libraries, with the text face of its own data folder.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME tarvoss)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "isometric real-time strategy game of robots")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
