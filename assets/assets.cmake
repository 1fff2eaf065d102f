# The artwork, fonts, sounds and palette that the app loads, built into BW_ASSET_DIR from the sources
# in assets/: images/<name>/<frame>.png with images/manifest.txt, fonts/ with fonts.txt,
# sounds/ (click.wav and the cues chime, tick, rest-end and finish .wav) and palette.txt. The dark
# theme's artwork is drawn by the same generator with the dark palette into svg-dark/, never
# committed, and built into images/dark/.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(BW_RSVG_CONVERT rsvg-convert)
if(NOT BW_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin")
endif()
find_path(BW_LATO_DIR Lato-Regular.ttf PATHS /usr/share/fonts/truetype/lato /usr/share/fonts/lato
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT BW_LATO_DIR)
  message(FATAL_ERROR "The Lato fonts were not found: install the Debian package fonts-lato")
endif()

set(BW_ASSET_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB_RECURSE BW_ASSET_SOURCES CONFIGURE_DEPENDS
  ${BW_ASSET_SOURCE_DIR}/svg/*.svg ${BW_ASSET_SOURCE_DIR}/tools/*.py)
file(STRINGS ${BW_ASSET_SOURCE_DIR}/fonts.txt BW_FONT_LINES REGEX "^font_")
set(BW_FONT_FILES)
foreach(line ${BW_FONT_LINES})
  string(REGEX REPLACE "^[^ ]+ ([^ ]+) .*$" "\\1" file_name "${line}")
  if(NOT EXISTS ${BW_LATO_DIR}/${file_name})
    message(FATAL_ERROR "${BW_LATO_DIR}/${file_name} not found: install the Debian package fonts-lato")
  endif()
  list(APPEND BW_FONT_FILES ${BW_LATO_DIR}/${file_name})
endforeach()

set(BW_ASSET_STAMP ${BW_ASSET_DIR}/.built)
# The labels come from the catalogues: a translation that is not drawn yet, or one too wide for its
# button, stops the build here rather than showing a stale or cut word.
file(GLOB BW_CATALOGUES CONFIGURE_DEPENDS ${BW_ASSET_SOURCE_DIR}/../po/*.po)
add_custom_command(
  OUTPUT ${BW_ASSET_STAMP}
  COMMAND ${Python3_EXECUTABLE} -B ${BW_ASSET_SOURCE_DIR}/tools/make_svgs.py --check
    --out ${BW_ASSET_SOURCE_DIR}/svg
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BW_ASSET_DIR}/svg-dark
  COMMAND ${Python3_EXECUTABLE} -B ${BW_ASSET_SOURCE_DIR}/tools/make_svgs.py --theme dark
    --out ${BW_ASSET_DIR}/svg-dark
  COMMAND ${Python3_EXECUTABLE} -B ${BW_ASSET_SOURCE_DIR}/tools/make_catalogues.py
    --files ${BW_ASSET_DIR}/lang
  COMMAND ${Python3_EXECUTABLE} -B ${BW_ASSET_SOURCE_DIR}/tools/build_assets.py
    --svg ${BW_ASSET_SOURCE_DIR}/svg --dark-svg ${BW_ASSET_DIR}/svg-dark --fonts ${BW_ASSET_SOURCE_DIR}/fonts.txt
    --font-dir ${BW_LATO_DIR} --rsvg ${BW_RSVG_CONVERT} --out ${BW_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${BW_ASSET_STAMP}
  DEPENDS ${BW_ASSET_SOURCES} ${BW_ASSET_SOURCE_DIR}/fonts.txt ${BW_FONT_FILES} ${BW_CATALOGUES}
  COMMENT "Building the artwork, fonts and sounds into ${BW_ASSET_DIR}"
  VERBATIM)
add_custom_target(bw_assets ALL DEPENDS ${BW_ASSET_STAMP})
if(EMSCRIPTEN)
  return()  # the browser build has no app binary or tests of its own to hang these on
endif()
add_dependencies(back-workout bw_assets)

# tests/ is added after this file, so these wait for the end of the directory.
cmake_language(DEFER CALL add_dependencies bw_tests bw_assets)
cmake_language(DEFER CALL add_test NAME assets.sources_current
  COMMAND ${Python3_EXECUTABLE} -B ${BW_ASSET_SOURCE_DIR}/tools/make_svgs.py --check
    --out ${BW_ASSET_SOURCE_DIR}/svg)
cmake_language(DEFER CALL add_test NAME assets.text_widths_current
  COMMAND ${Python3_EXECUTABLE} -B ${BW_ASSET_SOURCE_DIR}/tools/make_text_widths.py --check)
