#!/usr/bin/env bash
# The WebAssembly build. Installs emscripten and the node tools, fetches the libraries' sources
# from Debian's source packages into build/web-deps/ (never into the repository), builds them
# with emcc, bakes the walk meshes with the native tools and builds the game with the `web`
# preset.
#
#   scripts/web.sh            build everything that is missing or out of date
#   scripts/web.sh --test     build, then run the web tests (node scenarios, then the browser
#                             page under headless Chromium)
#   scripts/web.sh --serve    build, then serve build/web/ on 127.0.0.1 (port BUSLANE_WEB_PORT, 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=build
case "${1:-}" in
  "") ;;
  --test) mode=test ;;
  --serve) mode=serve ;;
  *) echo "usage: scripts/web.sh [--test|--serve]" >&2; exit 2 ;;
esac
jobs=${BUSLANE_WEB_JOBS:-$(nproc)}
deps=$root/build/web-deps
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix/include" "$prefix/lib"

# ==== tools ====================================================================================
need=()
tools=(emscripten dpkg-dev tcl nodejs fonts-dejavu-core)
# The browser test drives Debian's Chromium.
[ "$mode" != test ] || tools+=(chromium)
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# npm comes with some builds of node; Debian's node needs its npm package.
command -v npm >/dev/null 2>&1 || need+=(npm)
# Source packages need a deb-src entry with the same mirrors and suites as the system's list.
src_list=/etc/apt/sources.list.d/buslane-web-src.sources
if [ ! -f "$src_list" ] || [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the web build needs root once: to add $src_list and install ${need[*]:-nothing}" >&2
    exit 1
  fi
  if [ ! -f "$src_list" ]; then
    # Every deb entry of the system's Debian list, as deb-src.
    sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' \
      > "$src_list"
  fi
  apt-get update
  [ ${#need[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi
# The packaged emcc links at -O2 with acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs
# ==== end of tools =============================================================================

# ==== libraries: Debian's sources built with emcc ==============================================
# fetch PACKAGE: unpacks the source package once; prints its folder.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source --download-only "$pkg" >/dev/null 2>&1 && \
      dpkg-source -x --no-check "$(ls -t "$pkg"_*.dsc | head -n1)" >/dev/null)
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "cannot fetch the source package $pkg" >&2; exit 1; }
  echo "$dir"
}
# cmake_lib NAME DIR ARGS...: configures, builds and installs a CMake project into the prefix.
cmake_lib() {
  local name=$1 dir=$2; shift 2
  [ -f "$deps/stamps/$name" ] && return 0
  echo "== web: building $name"
  emcmake cmake -S "$dir" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build/$name.log" 2>&1 || { tail -n 30 "$deps/build/$name.log"; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build/$name.log" 2>&1 || { tail -n 30 "$deps/build/$name.log"; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 || { tail -n 30 "$deps/build/$name.log"; exit 1; }
  mkdir -p "$deps/stamps" && touch "$deps/stamps/$name"
}
mkdir -p "$deps/build"

cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_lib sdl2_mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
cmake_lib bullet "$(fetch bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
cmake_lib fmt "$(fetch fmtlib)" -DFMT_DOC=OFF -DFMT_TEST=OFF
cmake_lib spdlog "$(fetch spdlog)" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF
cmake_lib nlohmann_json "$(fetch nlohmann-json3)" -DJSON_BuildTests=OFF
cmake_lib cli11 "$(fetch cli11)" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF

# Header-only or without a usable install: copied into the prefix, built by hand.
if [ ! -f "$deps/stamps/glm" ]; then
  cp -r "$(fetch glm)/glm" "$prefix/include/" && touch "$deps/stamps/glm"
fi
if [ ! -f "$deps/stamps/stb" ]; then
  mkdir -p "$prefix/include/stb" && cp "$(fetch libstb)"/*.h "$prefix/include/stb/" && touch "$deps/stamps/stb"
fi
# Debian builds the image reader and writer into a library of their own: so does this.
if [ ! -f "$deps/stamps/stb-lib" ]; then
  mkdir -p "$deps/build/stb"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
    >"$deps/build/stb/stb.c"
  emcc -O2 -I"$prefix/include/stb" -c "$deps/build/stb/stb.c" -o "$deps/build/stb/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$deps/build/stb/stb.o"
  touch "$deps/stamps/stb-lib"
fi
if [ ! -f "$deps/stamps/sqlite" ]; then
  echo "== web: building sqlite"
  dir=$(fetch sqlite3)
  # The single-file amalgamation is generated from the source tree (with tclsh, natively).
  if [ ! -f "$deps/build/sqlite/sqlite3.c" ]; then
    mkdir -p "$deps/build/sqlite"
    (cd "$deps/build/sqlite" && "$dir/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1)
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$deps/build/sqlite/sqlite3.c" \
    -o "$deps/build/sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build/sqlite/sqlite3.o"
  cp "$deps/build/sqlite/sqlite3.h" "$deps/build/sqlite/sqlite3ext.h" "$prefix/include/"
  touch "$deps/stamps/sqlite"
fi
# The OpenGL back-end is built for OpenGL ES 3.0 (WebGL 2), the context the browser page opens.
# The glTF loader, built on the libraries above (nlohmann-json, stb) as Debian builds it.
if [ ! -f "$deps/stamps/tinygltf" ]; then
  echo "== web: building tinygltf"
  dir=$(fetch tinygltf)
  mkdir -p "$deps/build/tinygltf"
  cp "$dir/tiny_gltf.h" "$prefix/include/"
  printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' >"$deps/build/tinygltf/tiny_gltf.cc"
  emcc -O2 -std=c++17 -fexceptions -I"$prefix/include" -I"$prefix/include/stb" -c "$deps/build/tinygltf/tiny_gltf.cc" \
    -o "$deps/build/tinygltf/tiny_gltf.o"
  emar rcs "$prefix/lib/libtinygltf.a" "$deps/build/tinygltf/tiny_gltf.o"
  touch "$deps/stamps/tinygltf"
fi
if [ ! -f "$deps/stamps/imgui-es3" ]; then
  echo "== web: building imgui"
  dir=$(fetch imgui)
  mkdir -p "$deps/build/imgui" "$prefix/include/imgui/backends"
  objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    o=$deps/build/imgui/$(basename "$f").o
    emcc -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$dir" -I"$prefix/include/SDL2" -c "$dir/$f.cpp" -o "$o"
    objs+=("$o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
  cp "$dir"/*.h "$prefix/include/imgui/"
  cp "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  touch "$deps/stamps/imgui-es3"
fi
# ==== end of libraries =========================================================================
# Detour for the browser: the npm registry's WebAssembly build, pinned.
if [ ! -f "$deps/npm/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm" ]; then
  mkdir -p "$deps/npm"
  npm install --prefix "$deps/npm" --no-audit --no-fund @recast-navigation/wasm@0.43.1 >/dev/null
fi
echo "== web: libraries ready in $prefix"

# ==== game =====================================================================================
# The walk meshes (.nav beside each scene) are baked by the native build's tool.
echo "== web: baking the walk meshes (native)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target navmeshes >/dev/null
echo "== web: building the game"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
size_of() { stat -c %s "$1"; }
gzip_size_of() { gzip -9 -c "$1" | wc -c; }
echo "== web: built build/web/buslane.js ($(du -h build/web/buslane.wasm | cut -f1) of wasm, for node)"
for f in build/web/buslane_browser.wasm build/web/buslane_browser.data; do
  echo "== web: $f: $(size_of "$f") bytes, $(gzip_size_of "$f") with gzip -9"
done
# ==== end of game ==============================================================================

port=${BUSLANE_WEB_PORT:-8080}
case $mode in
  test)
    node_rc=0
    tests/web/run_node_scenarios.sh build/web/buslane.js "$jobs" || node_rc=$?
    # The browser test's driver, as tests/web/package-lock.json pins it.
    driver=$deps/npm/browser-test
    if ! cmp -s tests/web/package-lock.json "$driver/package-lock.json" || [ ! -d "$driver/node_modules/puppeteer-core" ]; then
      mkdir -p "$driver"
      cp tests/web/package.json tests/web/package-lock.json "$driver/"
      (cd "$driver" && npm ci --no-audit --no-fund >/dev/null)
    fi
    browser_rc=0
    NODE_PATH=$driver/node_modules tests/web/run_browser_smoke.sh build/web || browser_rc=$?
    [ "$node_rc" -eq 0 ] && [ "$browser_rc" -eq 0 ] ;;
  serve)
    echo "== web: the game is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web ;;
esac
