#!/usr/bin/env bash
# The WebAssembly build. Installs emscripten and the node tools, fetches the libraries' sources
# from Debian's source packages into build/web-deps/ (never into the repository), builds them
# with emcc, bakes the walk meshes with the native tools and builds the game with the `web`
# preset.
#
#   scripts/web.sh            build everything that is missing or out of date
#   scripts/web.sh --test     build, then run the web tests (node scenarios, then the browser
#                             page under headless Chromium)
#   scripts/web.sh --serve    build, then serve build/web/ on 127.0.0.1 (port BUSLANE_WEB_PORT, 8080),
#                             gzip-compressed as a real host would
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
# The page's files are packed with Debian's Pillow and fontTools, its icons drawn by rsvg-convert.
tools=(emscripten dpkg-dev tcl nodejs fonts-dejavu-core python3-pil python3-fonttools librsvg2-bin)
# The browser test drives Debian's Chromium.
[ "$mode" != test ] || tools+=(chromium)
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# npm comes with some builds of node; Debian's node needs its npm package.
command -v npm >/dev/null 2>&1 || need+=(npm)
# Source packages need a deb-src entry with the same mirrors and suites as the system's list
# (Debian 12 writes it as debian.sources; a system upgraded from older releases as sources.list).
src_list=/etc/apt/sources.list.d/buslane-web-src.sources
src_list_lines=/etc/apt/sources.list.d/buslane-web-src.list
if { [ ! -f "$src_list" ] && [ ! -f "$src_list_lines" ]; } || [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the web build needs root once: to add $src_list and install ${need[*]:-nothing}" >&2
    exit 1
  fi
  if [ ! -f "$src_list" ] && [ ! -f "$src_list_lines" ]; then
    # Every deb entry of the system's Debian list, as deb-src.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' \
        > "$src_list"
    else
      sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list > "$src_list_lines"
    fi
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
  cmake --build "$deps/build/$name" -j 1 >>"$deps/build/$name.log" 2>&1 || { tail -n 30 "$deps/build/$name.log"; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 || { tail -n 30 "$deps/build/$name.log"; exit 1; }
  touch "$deps/stamps/$name"
}
# The compiled libraries are built by hand from their sources, all of them in one pool of
# compiles: CMake's configure checks run one emcc after another (minutes for SDL alone) while
# the game needs none of their answers, and one pool keeps every core busy.
# queue_lib NAME "FLAGS" SOURCE...: NAME's sources go into the pool, for lib/libNAME.a.
queue=$deps/build/compile-queue
declare -A lib_objects=()
queue_lib() {
  local name=$1 flags=$2 s o; shift 2
  [ -f "$deps/stamps/$name" ] && return 0
  lib_objects[$name]=""
  for s in "$@"; do
    o=$deps/build/$name/$(basename "$(dirname "$s")")_$(basename "$s").o
    printf '%s\t%s\t%s\n' "$o" "$flags" "$s" >>"$queue"
    lib_objects[$name]+=" $o"
  done
}
mkdir -p "$deps/build" "$deps/stamps"
: >"$queue"
echo "== web: fetching the sources (${SECONDS} s)"
sdl_dir=$(fetch libsdl2) mixer_dir=$(fetch libsdl2-mixer) bullet_dir=$(fetch bullet) fmt_dir=$(fetch fmtlib)
spdlog_dir=$(fetch spdlog) json_dir=$(fetch nlohmann-json3) cli11_dir=$(fetch cli11) glm_dir=$(fetch glm)
stb_dir=$(fetch libstb) sqlite_dir=$(fetch sqlite3) gltf_dir=$(fetch tinygltf) imgui_dir=$(fetch imgui)

# The libraries CMake installs as packages the game finds (header-only or nearly): meanwhile, on
# the side, one after another.
(
  cmake_lib fmt "$fmt_dir" -DFMT_DOC=OFF -DFMT_TEST=OFF
  cmake_lib spdlog "$spdlog_dir" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF
  cmake_lib nlohmann_json "$json_dir" -DJSON_BuildTests=OFF
  cmake_lib cli11 "$cli11_dir" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
) &
packages=$!
# SQLite's single-file amalgamation is generated from the source tree (natively, with tclsh),
# also on the side; its compile joins the pool once it is there.
amalgamation=$deps/build/sqlite/sqlite3.c
rm -f "$deps/build/sqlite.ready" "$deps/build/sqlite/failed"
(
  if [ ! -f "$deps/stamps/sqlite3" ] && [ ! -f "$amalgamation" ]; then
    mkdir -p "$deps/build/sqlite"
    cd "$deps/build/sqlite" && "$sqlite_dir/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1 \
      || { echo "the SQLite amalgamation could not be generated: see $deps/build/sqlite/" >&2; touch failed; }
  fi
  touch "$deps/build/sqlite.ready"
) &

# Headers first: the compiles below include them from the prefix.
if [ ! -f "$deps/stamps/headers" ]; then
  mkdir -p "$prefix/include/SDL2" "$prefix/include/stb" "$prefix/include/imgui/backends" "$prefix/include/bullet"
  cp "$sdl_dir"/include/*.h "$mixer_dir/include/SDL_mixer.h" "$prefix/include/SDL2/"
  cp -r "$glm_dir/glm" "$prefix/include/"
  cp "$stb_dir"/*.h "$prefix/include/stb/"
  cp "$gltf_dir/tiny_gltf.h" "$prefix/include/"
  cp "$imgui_dir"/*.h "$prefix/include/imgui/"
  cp "$imgui_dir"/backends/imgui_impl_sdl.h "$imgui_dir"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  (cd "$bullet_dir/src" && find LinearMath BulletCollision BulletDynamics btBulletCollisionCommon.h \
     btBulletDynamicsCommon.h -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  touch "$deps/stamps/headers"
fi

# SDL with the configuration its sources carry for this platform (SDL_config_emscripten.h): the
# video, audio, events and input the game uses, in the files of SDL's own emscripten build.
sdl_sources=(SDL.c SDL_assert.c SDL_dataqueue.c SDL_error.c SDL_guid.c SDL_hints.c SDL_list.c SDL_log.c
  SDL_utils.c atomic/SDL_atomic.c atomic/SDL_spinlock.c audio/SDL_audio.c audio/SDL_audiocvt.c
  audio/SDL_audiodev.c audio/SDL_audiotypecvt.c audio/SDL_mixer.c audio/SDL_wave.c audio/disk/SDL_diskaudio.c
  audio/dummy/SDL_dummyaudio.c audio/emscripten/SDL_emscriptenaudio.c cpuinfo/SDL_cpuinfo.c dynapi/SDL_dynapi.c
  events/SDL_clipboardevents.c events/SDL_displayevents.c events/SDL_dropevents.c events/SDL_events.c
  events/SDL_gesture.c events/SDL_keyboard.c events/SDL_keysym_to_scancode.c events/SDL_mouse.c
  events/SDL_quit.c events/SDL_scancode_tables.c events/SDL_touch.c events/SDL_windowevents.c
  events/imKStoUCS.c file/SDL_rwops.c filesystem/emscripten/SDL_sysfilesystem.c haptic/SDL_haptic.c
  haptic/dummy/SDL_syshaptic.c joystick/SDL_gamecontroller.c joystick/SDL_joystick.c joystick/controller_type.c
  joystick/emscripten/SDL_sysjoystick.c loadso/dlopen/SDL_sysloadso.c locale/SDL_locale.c
  locale/emscripten/SDL_syslocale.c misc/SDL_url.c misc/emscripten/SDL_sysurl.c power/SDL_power.c
  power/emscripten/SDL_syspower.c render/SDL_render.c render/SDL_yuv_sw.c render/opengles2/SDL_render_gles2.c
  render/opengles2/SDL_shaders_gles2.c render/software/SDL_blendfillrect.c render/software/SDL_blendline.c
  render/software/SDL_blendpoint.c render/software/SDL_drawline.c render/software/SDL_drawpoint.c
  render/software/SDL_render_sw.c render/software/SDL_rotate.c render/software/SDL_triangle.c
  sensor/SDL_sensor.c sensor/dummy/SDL_dummysensor.c stdlib/SDL_crc16.c stdlib/SDL_crc32.c stdlib/SDL_getenv.c
  stdlib/SDL_iconv.c stdlib/SDL_malloc.c stdlib/SDL_qsort.c stdlib/SDL_stdlib.c stdlib/SDL_string.c
  stdlib/SDL_strtokr.c thread/SDL_thread.c thread/generic/SDL_syscond.c thread/generic/SDL_sysmutex.c
  thread/generic/SDL_syssem.c thread/generic/SDL_systhread.c thread/generic/SDL_systls.c timer/SDL_timer.c
  timer/unix/SDL_systimer.c video/SDL_RLEaccel.c video/SDL_blit.c video/SDL_blit_0.c video/SDL_blit_1.c
  video/SDL_blit_A.c video/SDL_blit_N.c video/SDL_blit_auto.c video/SDL_blit_copy.c video/SDL_blit_slow.c
  video/SDL_bmp.c video/SDL_clipboard.c video/SDL_egl.c video/SDL_fillrect.c video/SDL_pixels.c video/SDL_rect.c
  video/SDL_shape.c video/SDL_stretch.c video/SDL_surface.c video/SDL_video.c video/SDL_vulkan_utils.c
  video/SDL_yuv.c video/dummy/SDL_nullevents.c video/dummy/SDL_nullframebuffer.c video/dummy/SDL_nullvideo.c
  video/emscripten/SDL_emscriptenevents.c video/emscripten/SDL_emscriptenframebuffer.c
  video/emscripten/SDL_emscriptenmouse.c video/emscripten/SDL_emscriptenopengles.c
  video/emscripten/SDL_emscriptenvideo.c video/yuv2rgb/yuv_rgb.c)
queue_lib SDL2 "-O2 -w -I$prefix/include/SDL2 -idirafter $sdl_dir/src/video/khronos" "${sdl_sources[@]/#/$sdl_dir/src/}"
# SDL_mixer with the one format the game's sounds come in (WAV).
queue_lib SDL2_mixer "-O2 -w -DMUSIC_WAV -I$prefix/include/SDL2 -I$mixer_dir/src -I$mixer_dir/src/codecs" \
  "$mixer_dir"/src/*.c "$mixer_dir"/src/codecs/{load_aiff,load_voc,music_wav,mp3utils}.c
# Bullet: the three libraries the game links (collision, dynamics, maths), each from the single
# file that includes all of its sources.
for lib in LinearMath BulletCollision BulletDynamics; do
  queue_lib "$lib" "-O2 -w -I$bullet_dir/src" "$bullet_dir/src/bt${lib}All.cpp"
done
# Debian builds stb's image reader and writer into a library of their own: so does this.
printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
  >"$deps/build/stb.c"
queue_lib stb "-O2 -I$prefix/include/stb" "$deps/build/stb.c"
# The glTF loader, on the libraries above (nlohmann-json, stb) as Debian builds it.
printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' >"$deps/build/tiny_gltf.cc"
queue_lib tinygltf "-O2 -std=c++17 -fexceptions -I$prefix/include -I$prefix/include/stb -I$json_dir/single_include" \
  "$deps/build/tiny_gltf.cc"
# The OpenGL back-end is built for OpenGL ES 3.0 (WebGL 2), the context the browser page opens.
queue_lib imgui "-O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I$imgui_dir -I$prefix/include/SDL2" \
  "$imgui_dir"/{imgui,imgui_draw,imgui_tables,imgui_widgets}.cpp "$imgui_dir"/backends/imgui_impl_{sdl,opengl3}.cpp
queue_lib sqlite3 "-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION" "$amalgamation"
if [ -s "$queue" ]; then
  echo "== web: compiling ${!lib_objects[*]} ($(wc -l <"$queue") files, ${SECONDS} s)"
  # The longest compiles go first; the amalgamation's waits until it is generated.
  {
    grep -v -F "$amalgamation" "$queue" | grep -E 'All\.cpp|tiny_gltf|imgui' || true
    grep -v -F "$amalgamation" "$queue" | grep -v -E 'All\.cpp|tiny_gltf|imgui' || true
    if grep -q -F "$amalgamation" "$queue"; then
      while [ ! -f "$deps/build/sqlite.ready" ]; do sleep 1; done
      [ -f "$deps/build/sqlite/failed" ] || grep -F "$amalgamation" "$queue"
    fi
  } | tr '\t' '\n' | xargs -d '\n' -n 3 -P "$jobs" sh -c 'mkdir -p "$(dirname "$1")" && exec emcc $2 -c "$3" -o "$1"' _ \
    || { echo "the web libraries did not compile" >&2; exit 1; }
  [ ! -f "$deps/build/sqlite/failed" ] || exit 1
  for name in "${!lib_objects[@]}"; do
    # shellcheck disable=SC2086
    rm -f "$prefix/lib/lib$name.a" && emar rcs "$prefix/lib/lib$name.a" ${lib_objects[$name]}
    touch "$deps/stamps/$name"
  done
  [ ! -f "$deps/stamps/sqlite3" ] || cp "$deps/build/sqlite/sqlite3.h" "$deps/build/sqlite/sqlite3ext.h" "$prefix/include/"
fi
wait "$packages" || { echo "the web libraries' CMake packages did not build" >&2; exit 1; }
wait
# ==== end of libraries =========================================================================
# Detour for the browser: the npm registry's WebAssembly build, pinned.
if [ ! -f "$deps/npm/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm" ]; then
  mkdir -p "$deps/npm"
  npm install --prefix "$deps/npm" --no-audit --no-fund @recast-navigation/wasm@0.43.1 >/dev/null
fi
echo "== web: libraries ready in $prefix (${SECONDS} s)"

# ==== game =====================================================================================
# The walk meshes (.nav beside each scene) are baked by the native build's tool.
echo "== web: baking the walk meshes (native, ${SECONDS} s)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target navmeshes >/dev/null
echo "== web: building the game (${SECONDS} s)"
cmake --preset web -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
cmake --build --preset web -j "$jobs"
size_of() { stat -c %s "$1"; }
gzip_size_of() { gzip -9 -c "$1" | wc -c; }
echo "== web: built in ${SECONDS} s: build/web/buslane.js ($(du -h build/web/buslane.wasm | cut -f1) of wasm, for node)"
total=0
for f in build/web/buslane_browser.wasm build/web/buslane_browser.data; do
  z=$(gzip_size_of "$f")
  total=$((total + z))
  echo "== web: $f: $(size_of "$f") bytes, $z with gzip -9"
done
echo "== web: the page's game on the wire: $total bytes with gzip -9 (wasm and data together)"
# ==== end of game ==============================================================================

port=${BUSLANE_WEB_PORT:-8080}
case $mode in
  test)
    # The page's file packing (Debian's Python, which has its Pillow and fontTools).
    pack_rc=0
    /usr/bin/python3 tests/web/pack_assets_test.py || pack_rc=$?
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
    [ "$pack_rc" -eq 0 ] && [ "$node_rc" -eq 0 ] && [ "$browser_rc" -eq 0 ] ;;
  serve)
    echo "== web: the game is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec python3 tools/web/serve.py build/web "$port" --bind 127.0.0.1 ;;
esac
