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
# settings) and the UI font, which comes from Debian's fonts-dejavu-core as on the desktop, both
# made smaller for the wire by tools/web/pack_assets.py (textures scaled down, PNGs indexed, JSON
# without indentation, the font cut to the UI's characters) into page_assets/. The desktop build
# reads assets/ as it is.
set(BUSLANE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${BUSLANE_WEB_FONT})
  message(FATAL_ERROR "the UI font ${BUSLANE_WEB_FONT} is missing: install fonts-dejavu-core")
endif()
# Debian's own Python, which has Debian's Pillow and fontTools (a Python of the user's may not).
set(BUSLANE_WEB_PYTHON /usr/bin/python3 CACHE FILEPATH "A Python with Pillow and fontTools, for packing the page's files")
execute_process(COMMAND ${BUSLANE_WEB_PYTHON} -c "import PIL, fontTools.subset" RESULT_VARIABLE no_packer_modules
  OUTPUT_QUIET ERROR_QUIET)
if(no_packer_modules)
  message(FATAL_ERROR "${BUSLANE_WEB_PYTHON} cannot import Pillow and fontTools: install python3-pil and python3-fonttools "
                      "(scripts/web.sh does)")
endif()
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(web_assets ${CMAKE_BINARY_DIR}/page_assets)
set(web_assets_stamp ${CMAKE_BINARY_DIR}/page_assets.stamp)
set(web_font_ranges ${CMAKE_SOURCE_DIR}/render/ui/ui_painter.cpp)
add_custom_command(OUTPUT ${web_assets_stamp}
  COMMAND ${BUSLANE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py ${CMAKE_SOURCE_DIR}/assets ${web_assets}
          --font ${BUSLANE_WEB_FONT} --font-ranges-from ${web_font_ranges}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_assets_stamp}
  DEPENDS ${web_sources} ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py ${BUSLANE_WEB_FONT} ${web_font_ranges}
  COMMENT "Packing the page's files into page_assets/" VERBATIM)
add_custom_target(buslane_page_assets DEPENDS ${web_assets_stamp})
add_dependencies(buslane_browser buslane_page_assets)
target_link_options(buslane_browser PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
  # The page's tests ask the game what it drew (bl_drawn_element, bl_drawn_texts).
  -sEXPORTED_RUNTIME_METHODS=ccall
  # SDL's browser audio resumes the page's audio context on the first tap, through these.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_app}/library_functions.json"
  "--preload-file=${web_assets}@/assets"
  "--js-library=${web_nav}/detour_library.js" "--pre-js=${web_nav}/detour_pre.js"
  "--pre-js=${web_app}/data_folder.js" "--pre-js=${web_app}/device_tilt.js")
set_target_properties(buslane_browser PROPERTIES LINK_DEPENDS
  "${web_nav}/detour_library.js;${web_nav}/detour_pre.js;${web_app}/data_folder.js;${web_app}/device_tilt.js;${web_app}/library_functions.json;${web_assets_stamp}")
# The app's icons for the manifest, drawn from app/buslane.svg by Debian's rsvg-convert
# (librsvg2-bin): 192 and 512 pixels as the icon is, and a maskable one, which a phone crops to
# its own shape (a circle, a rounded square): the bus drawn within the middle 80 % that every
# crop keeps, on the icon's own blue (its first rect, also the manifest's theme colour) out to the
# edges.
find_program(BUSLANE_RSVG_CONVERT rsvg-convert)
if(NOT BUSLANE_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install librsvg2-bin (scripts/web.sh does)")
endif()
set(web_icon_svg ${CMAKE_SOURCE_DIR}/app/buslane.svg)
set(web_icon_blue "#2b6fd6")
set(web_icons "")
foreach(size 192 512)
  set(out ${CMAKE_BINARY_DIR}/buslane-${size}.png)
  add_custom_command(OUTPUT ${out} COMMAND ${BUSLANE_RSVG_CONVERT} -w ${size} -h ${size} ${web_icon_svg} -o ${out}
    DEPENDS ${web_icon_svg} COMMENT "Drawing the ${size} px icon" VERBATIM)
  list(APPEND web_icons ${out})
endforeach()
set(out ${CMAKE_BINARY_DIR}/buslane-maskable-512.png)
add_custom_command(OUTPUT ${out}
  COMMAND ${BUSLANE_RSVG_CONVERT} -w 410 -h 410 --page-width 512 --page-height 512 --left 51 --top 51
          -b ${web_icon_blue} ${web_icon_svg} -o ${out}
  DEPENDS ${web_icon_svg} COMMENT "Drawing the maskable icon" VERBATIM)
list(APPEND web_icons ${out})
add_custom_target(buslane_icons ALL DEPENDS ${web_icons})

# The page, its manifest and icons, and the service worker that keeps all of it for starting
# offline, stamped with a hash of what it keeps: copied on every build (a page edit needs no link).
add_custom_target(buslane_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${web_app}/index.html ${web_app}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/app/buslane.svg
          $<TARGET_FILE_DIR:buslane_browser>
  COMMAND ${CMAKE_COMMAND} -E copy ${BUSLANE_WEB_DETOUR_DIR}/recast-navigation.wasm.js
          ${BUSLANE_WEB_DETOUR_DIR}/recast-navigation.wasm.wasm $<TARGET_FILE_DIR:buslane_browser>
  COMMAND ${CMAKE_COMMAND} -DDIR=$<TARGET_FILE_DIR:buslane_browser> -DTEMPLATE=${web_app}/service_worker.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  # The game's big files compressed once here, for tools/web/serve.py to send as they are: doing
  # it on the first request held the page's first load up by a second.
  COMMAND gzip -9 -n -k -f buslane_browser.wasm buslane_browser.data buslane_browser.js
  WORKING_DIRECTORY $<TARGET_FILE_DIR:buslane_browser> VERBATIM)
add_dependencies(buslane_page buslane_browser buslane_icons)
