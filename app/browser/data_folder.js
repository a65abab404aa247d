// The progress store's folder, /data, lives in the browser's IndexedDB: read back before main
// starts, written out after the store commits (Module.blDataCommitted, called by the store).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (e) {
    if (e) err('the saved progress could not be read back: ' + e);
    removeRunDependency('data-folder');
  });
});
// One write-out at a time; commits made meanwhile are written by one more after it.
var blDataSync = { running: false, again: false };
Module['blDataCommitted'] = function () {
  if (blDataSync.running) { blDataSync.again = true; return; }
  blDataSync.running = true;
  FS.syncfs(false, function (e) {
    blDataSync.running = false;
    if (e) err('the progress could not be saved in the browser: ' + e);
    if (blDataSync.again) { blDataSync.again = false; Module['blDataCommitted'](); }
    else if (Module['onDataSaved']) Module['onDataSaved']();
  });
};
