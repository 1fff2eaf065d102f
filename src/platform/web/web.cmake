# The web build: back-workout.js and back-workout.wasm, then the static site in BW_WEB_SITE_DIR
# (page, artwork, fonts, click, manifest, icons and a service worker that caches all of it).

set(BW_WEB_SITE_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the static site is made")

bw_layer(bw_web platform/web)
target_link_libraries(bw_web PUBLIC bw_device bw_ports PRIVATE bw_lang)
add_executable(back-workout-web ${CMAKE_SOURCE_DIR}/src/web_app/web_main.cpp
  ${CMAKE_SOURCE_DIR}/src/web_app/page_sync.cpp)
target_link_libraries(back-workout-web PRIVATE bw_loop bw_web bw_shell bw_warnings)
set_target_properties(back-workout-web PROPERTIES OUTPUT_NAME back-workout SUFFIX .js)
# The smaller of emscripten's allocators: the app allocates little once a screen is up, and the
# code comes before the first frame.
target_link_options(back-workout-web PRIVATE
  -sMALLOC=emmalloc
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]")

include(${CMAKE_SOURCE_DIR}/assets/assets.cmake)

find_program(BW_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(BW_PNGQUANT pngquant REQUIRED)
# The artwork's text is shaped as the pictures' renderer shapes it.
find_program(BW_HB_SHAPE hb-shape)
if(NOT BW_HB_SHAPE)
  message(FATAL_ERROR "hb-shape not found: install the Debian package libharfbuzz-bin")
endif()
# The site's fonts and compressed copies need fontTools and Brotli, which Debian installs for its
# own python3; an interpreter found first on the PATH may lack them.
set(BW_SITE_PYTHON_MODULES "import fontTools.subset, brotli")
execute_process(COMMAND ${Python3_EXECUTABLE} -c ${BW_SITE_PYTHON_MODULES}
  RESULT_VARIABLE BW_SITE_PYTHON_MISSING OUTPUT_QUIET ERROR_QUIET)
set(BW_SITE_PYTHON ${Python3_EXECUTABLE})
if(BW_SITE_PYTHON_MISSING AND EXISTS /usr/bin/python3)
  execute_process(COMMAND /usr/bin/python3 -c ${BW_SITE_PYTHON_MODULES}
    RESULT_VARIABLE BW_SITE_PYTHON_MISSING OUTPUT_QUIET ERROR_QUIET)
  set(BW_SITE_PYTHON /usr/bin/python3)
endif()
if(BW_SITE_PYTHON_MISSING)
  message(FATAL_ERROR "The site needs fontTools and Brotli: install python3-fonttools python3-brotli")
endif()
file(GLOB_RECURSE BW_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/page/*)
set(BW_WEB_STAMP ${CMAKE_BINARY_DIR}/web_site.stamp)
add_custom_command(
  OUTPUT ${BW_WEB_STAMP}
  COMMAND ${BW_SITE_PYTHON} -B ${CMAKE_SOURCE_DIR}/scripts/make_site.py
    --page ${CMAKE_CURRENT_LIST_DIR}/page --app $<TARGET_FILE_DIR:back-workout-web>
    --assets ${BW_ASSET_DIR} --svg ${CMAKE_SOURCE_DIR}/assets/svg --hb-shape ${BW_HB_SHAPE}
    --icon ${CMAKE_SOURCE_DIR}/assets/svg/icon/0.svg
    --rsvg ${BW_RSVG_CONVERT} --pngquant ${BW_PNGQUANT} --out ${BW_WEB_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${BW_WEB_STAMP}
  DEPENDS back-workout-web bw_assets ${BW_ASSET_STAMP} ${BW_WEB_PAGE_FILES}
    ${CMAKE_SOURCE_DIR}/scripts/make_site.py ${CMAKE_SOURCE_DIR}/scripts/site_artwork.py
  COMMENT "Making the static site in ${BW_WEB_SITE_DIR}"
  VERBATIM)
add_custom_target(bw_web_site ALL DEPENDS ${BW_WEB_STAMP})
