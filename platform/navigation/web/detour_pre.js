// Loads the npm registry's WebAssembly build of Recast and Detour (beside the game's own .js file)
// before main starts, as Module.detour for detour_library.js.
var blDetourBase = (function () {
  if (typeof process === 'object' && process.versions && process.versions.node)
    return require('url').pathToFileURL(__dirname + '/').href;
  var script = typeof document !== 'undefined' && document.currentScript ? document.currentScript.src : location.href;
  return new URL('.', script).href;
})();
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('detour');
  var options = {};
  // Under node the module cannot fetch its .wasm from a file address: hand it the bytes.
  if (blDetourBase.indexOf('file:') === 0)
    options.wasmBinary = require('fs').readFileSync(require('url').fileURLToPath(blDetourBase + 'recast-navigation.wasm.wasm'));
  // An ES module: imported at run time (the packaged emcc's parser does not read import()).
  (new Function('u', 'return import(u)'))(blDetourBase + 'recast-navigation.wasm.js')
    .then(function (m) { return m['default'](options); })
    .then(function (detour) { Module['detour'] = detour; removeRunDependency('detour'); },
          function (e) { err('the navigation module did not load: ' + e); abort(e); });
});
