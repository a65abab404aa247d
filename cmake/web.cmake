# The libraries of the WebAssembly build: Debian's sources built with emcc by scripts/web.sh into
# BUSLANE_WEB_PREFIX. The targets carry the names the native build finds, so the rest of the build
# is the same on both. fmt, spdlog, nlohmann-json and CLI11 come with their CMake packages; the
# compiled ones (built by hand, without CMake) are imported here.
set(BUSLANE_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built by scripts/web.sh")
set(p ${BUSLANE_WEB_PREFIX})
if(NOT EXISTS ${p}/lib/libsqlite3.a OR NOT EXISTS ${p}/lib/libSDL2.a)
  message(FATAL_ERROR "the web libraries are missing from ${p}: run scripts/web.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${p})
list(PREPEND CMAKE_PREFIX_PATH ${p})

find_package(nlohmann_json REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)

function(web_import name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${W_LIBS}")
endfunction()
web_import(glm::glm INCLUDES ${p}/include)
web_import(SDL2::SDL2 INCLUDES ${p}/include/SDL2 LIBS ${p}/lib/libSDL2.a)
web_import(SDL2_mixer::SDL2_mixer INCLUDES ${p}/include/SDL2 LIBS ${p}/lib/libSDL2_mixer.a SDL2::SDL2)
web_import(SQLite::SQLite3 INCLUDES ${p}/include LIBS ${p}/lib/libsqlite3.a)
web_import(PkgConfig::STB INCLUDES ${p}/include/stb LIBS ${p}/lib/libstb.a)
web_import(PkgConfig::IMGUI INCLUDES ${p}/include/imgui LIBS ${p}/lib/libimgui.a)
web_import(TinyGLTF::TinyGLTF INCLUDES ${p}/include LIBS ${p}/lib/libtinygltf.a ${p}/lib/libstb.a)
set(BULLET_INCLUDE_DIRS ${p}/include/bullet)
set(BULLET_LIBRARIES ${p}/lib/libBulletDynamics.a ${p}/lib/libBulletCollision.a ${p}/lib/libLinearMath.a)

# Detour in the browser: the npm registry's WebAssembly build (no C sources), installed by
# scripts/web.sh; the game reaches it through platform/navigation/web/.
set(BUSLANE_WEB_DETOUR_DIR "${CMAKE_SOURCE_DIR}/build/web-deps/npm/node_modules/@recast-navigation/wasm/dist"
  CACHE PATH "dist/ of @recast-navigation/wasm")
# The game catches its own exceptions (bad scene files, store errors); emcc's default aborts.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
