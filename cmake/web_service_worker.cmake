# Stamps the service worker with a hash of the files it caches (cmake -P, after the browser
# program is linked): a build that changes any of them gets a new cache name, so the page's
# visitors get all of the new files, never a mix.
#   cmake -DDIR=<build dir with the page's files> -DTEMPLATE=<service_worker.js> -P web_service_worker.cmake
set(all "")
foreach(f index.html manifest.webmanifest buslane.svg buslane-192.png buslane-512.png buslane-maskable-512.png
          buslane_browser.js buslane_browser.wasm buslane_browser.data
          recast-navigation.wasm.js recast-navigation.wasm.wasm)
  file(SHA256 ${DIR}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 files_hash "${all}")
string(SUBSTRING ${files_hash} 0 16 BUSLANE_WEB_FILES_HASH)
configure_file(${TEMPLATE} ${DIR}/service_worker.js @ONLY)
