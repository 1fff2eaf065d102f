# Installing the app on a Linux desktop: the binary in bin/, the built assets in share/back-workout/
# (where the app looks for them from its own location), the menu entry, the icon in the hicolor theme,
# the AppStream metainfo and the manual page; and the Debian package that CPack makes of all that.

include(GNUInstallDirs)

set(BW_APP_ID com.quendra.BackWorkout)
set(BW_RELEASE_DATE 2026-12-23)  # of PROJECT_VERSION
set(BW_RELEASE_NOTE "The first release for Linux desktops.")
set(BW_HOMEPAGE "${BW_POST_LINK}" CACHE STRING "The app's home page")
set(BW_SCREENSHOT_URL "${BW_HOMEPAGE}/screenshots" CACHE STRING
  "Where the pictures that scripts/screenshots makes are published")
set(BW_PACKAGE_MAINTAINER "Quendra <apps@quendra.com>" CACHE STRING
  "Maintainer field of the Debian package")
set(BW_ICON_FRAME 5 CACHE STRING "Frame of the animated emblem that serves as the app's icon")
set(BW_ICON_SIZES 16 24 32 48 64 128 256 512)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coaches a short daily back workout")

set(BW_DESKTOP_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BW_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
set(BW_ICON_SOURCE ${BW_ASSET_SOURCE_DIR}/svg/icon/${BW_ICON_FRAME}.svg)
if(NOT EXISTS ${BW_ICON_SOURCE})
  message(FATAL_ERROR "BW_ICON_FRAME ${BW_ICON_FRAME}: ${BW_ICON_SOURCE} does not exist")
endif()

configure_file(${BW_DESKTOP_SOURCE_DIR}/${BW_APP_ID}.metainfo.xml.in
  ${BW_DESKTOP_DIR}/english/${BW_APP_ID}.metainfo.xml @ONLY)
# The summary and the description in every language of the catalogues, merged by the rules of
# po/metainfo-summary.its.
find_program(BW_MSGFMT msgfmt REQUIRED)
file(GLOB BW_DESKTOP_CATALOGUES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(
  OUTPUT ${BW_DESKTOP_DIR}/${BW_APP_ID}.metainfo.xml
  COMMAND ${BW_MSGFMT} --xml --template=${BW_DESKTOP_DIR}/english/${BW_APP_ID}.metainfo.xml
    -d ${CMAKE_SOURCE_DIR}/po -o ${BW_DESKTOP_DIR}/${BW_APP_ID}.metainfo.xml
  DEPENDS ${BW_DESKTOP_DIR}/english/${BW_APP_ID}.metainfo.xml ${BW_DESKTOP_CATALOGUES}
    ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Putting the translated summary and description into the metainfo"
  VERBATIM)
# The menu entry's words in every language of the catalogues, as Name[de]= and the like.
add_custom_command(
  OUTPUT ${BW_DESKTOP_DIR}/${BW_APP_ID}.desktop
  COMMAND ${BW_MSGFMT} --desktop --template=${BW_DESKTOP_SOURCE_DIR}/${BW_APP_ID}.desktop
    -d ${CMAKE_SOURCE_DIR}/po -o ${BW_DESKTOP_DIR}/${BW_APP_ID}.desktop
  DEPENDS ${BW_DESKTOP_SOURCE_DIR}/${BW_APP_ID}.desktop ${BW_DESKTOP_CATALOGUES}
    ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Putting the translated words into the menu entry"
  VERBATIM)

set(BW_ICON_FILES)
foreach(size ${BW_ICON_SIZES})
  set(icon ${BW_DESKTOP_DIR}/icons/hicolor/${size}x${size}/apps/${BW_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BW_DESKTOP_DIR}/icons/hicolor/${size}x${size}/apps
    COMMAND ${BW_RSVG_CONVERT} --format=png -w ${size} -h ${size} -o ${icon} ${BW_ICON_SOURCE}
    DEPENDS ${BW_ICON_SOURCE}
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND BW_ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(BW_SCALABLE_ICON ${BW_DESKTOP_DIR}/icons/hicolor/scalable/apps/${BW_APP_ID}.svg)
configure_file(${BW_ICON_SOURCE} ${BW_SCALABLE_ICON} COPYONLY)
install(FILES ${BW_SCALABLE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(bw_desktop ALL DEPENDS ${BW_ICON_FILES} ${BW_DESKTOP_DIR}/${BW_APP_ID}.metainfo.xml
  ${BW_DESKTOP_DIR}/${BW_APP_ID}.desktop)

# Debian asks every package for its copyright and its changelog in share/doc.
execute_process(COMMAND date -u -R -d "${BW_RELEASE_DATE}"
  OUTPUT_VARIABLE BW_RELEASE_TIME RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "BW_RELEASE_DATE ${BW_RELEASE_DATE} is not a date")
endif()
configure_file(${BW_DESKTOP_SOURCE_DIR}/changelog.in ${BW_DESKTOP_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${BW_DESKTOP_DIR}/changelog.gz
  COMMAND gzip -9nkf ${BW_DESKTOP_DIR}/changelog
  DEPENDS ${BW_DESKTOP_DIR}/changelog
  VERBATIM)
add_custom_target(bw_changelog ALL DEPENDS ${BW_DESKTOP_DIR}/changelog.gz)
add_dependencies(bw_desktop bw_changelog)
set(BW_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/back-workout)
install(FILES ${BW_DESKTOP_SOURCE_DIR}/copyright ${BW_DESKTOP_DIR}/changelog.gz
  DESTINATION ${BW_DOC_DESTINATION})

# The manual page, made from the program's own --help and --version.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(BW_HELP2MAN help2man)
  if(NOT BW_HELP2MAN)
    message(FATAL_ERROR "help2man not found: install the Debian package help2man")
  endif()
  set(BW_MAN_PAGE ${BW_DESKTOP_DIR}/back-workout.1)
  add_custom_command(
    OUTPUT ${BW_MAN_PAGE}.gz
    COMMAND ${BW_HELP2MAN} --no-info --name=${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
      --include=${BW_DESKTOP_SOURCE_DIR}/back-workout.h2m --output=${BW_MAN_PAGE}
      $<TARGET_FILE:back-workout>
    COMMAND gzip -9nf ${BW_MAN_PAGE}
    DEPENDS back-workout ${BW_DESKTOP_SOURCE_DIR}/back-workout.h2m
    COMMENT "Manual page"
    VERBATIM)
  add_custom_target(bw_man_page ALL DEPENDS ${BW_MAN_PAGE}.gz)
  add_dependencies(bw_desktop bw_man_page)
  install(FILES ${BW_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The installed font list names the system's own font files, not copies: the package depends on
# the font package that holds them, as Debian's font policy asks.
set(BW_INSTALLED_FONT_LIST "# FONT_NAME FILE POINT_SIZE_IN_LAYOUT_UNITS\n")
foreach(line ${BW_FONT_LINES})
  string(REGEX REPLACE "^([^ ]+) ([^ ]+) (.*)$" "\\1 ${BW_LATO_DIR}/\\2 \\3" line "${line}")
  string(APPEND BW_INSTALLED_FONT_LIST "${line}\n")
endforeach()
file(CONFIGURE OUTPUT ${BW_DESKTOP_DIR}/fonts.txt CONTENT "${BW_INSTALLED_FONT_LIST}")

set(BW_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/back-workout)
install(TARGETS back-workout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${BW_ASSET_DIR}/ DESTINATION ${BW_DATA_DESTINATION}
  PATTERN .built EXCLUDE
  PATTERN fonts EXCLUDE)
install(FILES ${BW_DESKTOP_DIR}/fonts.txt DESTINATION ${BW_DATA_DESTINATION}/fonts)
install(FILES ${BW_DESKTOP_DIR}/${BW_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BW_DESKTOP_DIR}/${BW_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The font package, asked of dpkg rather than written here, so that it follows the fonts found.
set(BW_FONT_PACKAGE "")
find_program(BW_DPKG_QUERY dpkg-query)
if(BW_DPKG_QUERY)
  list(GET BW_FONT_FILES 0 first_font)
  execute_process(COMMAND ${BW_DPKG_QUERY} -S ${first_font}
    OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
    set(BW_FONT_PACKAGE ${CMAKE_MATCH_1})
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME back-workout)
set(CPACK_PACKAGE_VENDOR Quendra)
set(CPACK_PACKAGE_CONTACT "${BW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION "Three sets a day, for the lower back, the neck and the upper back,
with timed rests, a tutorial for each exercise and a rating after each
workout that moves you through an eight-level program. The record keeps
every training day.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BW_HOMEPAGE}")
# dpkg-shlibdeps finds the libraries' packages; the font package is added to what it finds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${BW_FONT_PACKAGE}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)

# The reminders of a closed app: a user timer runs --deliver-reminders every 30 minutes, enabled
# for every user by the link the package ships, so no maintainer script is needed.
set(BW_USER_UNIT_DIR lib/systemd/user)
install(FILES ${BW_DESKTOP_SOURCE_DIR}/back-workout-reminders.timer DESTINATION ${BW_USER_UNIT_DIR})
# The service starts the binary where this install puts it, whatever prefix the install is given.
install(CODE "
  set(BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(${BW_DESKTOP_SOURCE_DIR}/back-workout-reminders.service.in
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BW_USER_UNIT_DIR}/back-workout-reminders.service\" @ONLY)
  set(wants \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BW_USER_UNIT_DIR}/timers.target.wants\")
  file(MAKE_DIRECTORY \"\${wants}\")
  file(CREATE_LINK ../back-workout-reminders.timer \"\${wants}/back-workout-reminders.timer\" SYMBOLIC)
")
