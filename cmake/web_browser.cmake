# buslane_browser: the game in a browser page (app/browser/). The windowed game of render/ on a
# WebGL 2 context in the page's canvas, its frame called by the browser; the game's files packed
# into buslane_browser.data, which the page fetches and mounts before main.
add_executable(buslane_browser ${CMAKE_SOURCE_DIR}/app/browser/main.cpp)
target_compile_options(buslane_browser PRIVATE ${BUSLANE_WARNINGS})
buslane_link_game(buslane_browser)
target_link_libraries(buslane_browser PRIVATE buslane_render)

set(web_nav ${CMAKE_SOURCE_DIR}/platform/navigation/web)
set(web_app ${CMAKE_SOURCE_DIR}/app/browser)
# What the page carries: assets/ (scenes with their baked walk meshes, models, textures, sounds,
# settings) and the UI font, which comes from Debian's fonts-dejavu-core as on the desktop.
set(BUSLANE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${BUSLANE_WEB_FONT})
  message(FATAL_ERROR "the UI font ${BUSLANE_WEB_FONT} is missing: install fonts-dejavu-core")
endif()
file(GLOB_RECURSE web_packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(buslane_browser PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
  # The page's tests ask the game what it drew (bl_drawn_element, bl_drawn_texts).
  -sEXPORTED_RUNTIME_METHODS=ccall
  # SDL's browser audio resumes the page's audio context on the first tap, through these.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_app}/library_functions.json"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" "--exclude-file=*.md"
  "--preload-file=${BUSLANE_WEB_FONT}@/assets/fonts/DejaVuSans.ttf"
  "--js-library=${web_nav}/detour_library.js" "--pre-js=${web_nav}/detour_pre.js"
  "--pre-js=${web_app}/data_folder.js" "--pre-js=${web_app}/device_tilt.js")
set_target_properties(buslane_browser PROPERTIES LINK_DEPENDS
  "${web_nav}/detour_library.js;${web_nav}/detour_pre.js;${web_app}/data_folder.js;${web_app}/device_tilt.js;${web_app}/library_functions.json;${web_packed}")
# The page, its manifest and icon, and the service worker that keeps all of it for starting
# offline, stamped with a hash of what it keeps: copied on every build (a page edit needs no link).
add_custom_target(buslane_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${web_app}/index.html ${web_app}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/app/buslane.svg
          $<TARGET_FILE_DIR:buslane_browser>
  COMMAND ${CMAKE_COMMAND} -E copy ${BUSLANE_WEB_DETOUR_DIR}/recast-navigation.wasm.js
          ${BUSLANE_WEB_DETOUR_DIR}/recast-navigation.wasm.wasm $<TARGET_FILE_DIR:buslane_browser>
  COMMAND ${CMAKE_COMMAND} -DDIR=$<TARGET_FILE_DIR:buslane_browser> -DTEMPLATE=${web_app}/service_worker.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake)
add_dependencies(buslane_page buslane_browser)
