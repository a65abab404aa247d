// The progress store's folder, /data, lives in the browser's IndexedDB: read back before main
// starts, written out whenever the store commits (Module.blDataCommitted, called by the store).
//
// The write-out is requested inside the commit's own call, before the store returns: the frame
// that shows what was saved (coins, an unlocked level) is drawn only after IndexedDB has the
// write. A tab closed after that keeps it. What no page can promise is the few milliseconds
// IndexedDB itself takes to finish; a browser killed in them loses that last commit.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (e) {
    if (e) err('the saved progress could not be read back: ' + e);
    // What came back is what IndexedDB holds.
    blData.saved = blFolderFiles();
    blData.since = Date.now();
    removeRunDependency('data-folder');
  });
});

var blData = {
  saved: {},      // path -> true: what IndexedDB holds of the folder
  since: 0,       // files changed from this time on are not in IndexedDB yet (Date.now(), as the files' times)
  pending: 0,     // write-outs requested and not finished
  failed: false,  // the last write-out failed: the next one writes everything
};

// Every file and folder under /data, path -> FS.stat.
function blFolderFiles() {
  var found = {}, check = ['/data'];
  while (check.length) {
    var dir = check.pop();
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name, stat = FS.stat(path);
      found[path] = stat;
      if (FS.isDir(stat.mode)) check.push(path);
    });
  }
  return found;
}

// Writes every file changed since the last write-out began, and forgets the removed ones, in one
// IndexedDB transaction, so the store's file and its journal always arrive together. The database
// is open since the folder was read back, so the transaction is requested before this returns.
function blWriteOut() {
  var files = blFolderFiles(), since = blData.failed ? -Infinity : blData.since;
  var startedAt = Date.now();
  IDBFS.getDB('/data', function (e, db) {
    if (e) { blData.failed = true; err('the progress could not be saved in the browser: ' + e); return; }
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (x) {
      blData.failed = true;
      err('the progress could not be saved in the browser: ' + x);
      return;
    }
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    Object.keys(files).forEach(function (path) {
      var stat = files[path];
      if (blData.saved[path] && stat.mtime.getTime() < since) return;
      var entry = { timestamp: stat.mtime, mode: stat.mode };
      // put() copies the bytes at once: later writes to the file do not reach this transaction.
      if (FS.isFile(stat.mode)) entry.contents = MEMFS.getFileDataAsTypedArray(FS.lookupPath(path).node);
      store.put(entry, path);
    });
    Object.keys(blData.saved).forEach(function (path) { if (!files[path]) store.delete(path); });
    var before = blData.saved;
    blData.saved = {};
    Object.keys(files).forEach(function (path) { blData.saved[path] = true; });
    blData.since = startedAt;
    blData.failed = false;
    ++blData.pending;
    tx.oncomplete = function () {
      --blData.pending;
      if (Module['onDataSaved']) Module['onDataSaved']();
    };
    tx.onabort = tx.onerror = function (ev) {
      if (ev) ev.preventDefault();
      if (tx.blFailed) return;
      tx.blFailed = true;
      --blData.pending;
      blData.failed = true;
      // What this write-out would have removed may still be there: the next one removes it.
      Object.keys(before).forEach(function (path) { blData.saved[path] = true; });
      err('the progress could not be saved in the browser: ' + (tx.error || 'the write was aborted'));
    };
  });
}

Module['blDataCommitted'] = blWriteOut;
// A page about to be hidden or closed writes out what has not been (a failed write-out, a file
// written without a commit, a screenshot): the browser may end the page after this.
function blWriteOutLeftovers() {
  if (!blData.since) return;  // the folder was never read back: writing now would erase it
  var files = blFolderFiles(), since = blData.failed ? -Infinity : blData.since;
  var changed = Object.keys(files).some(function (p) { return !blData.saved[p] || files[p].mtime.getTime() >= since; }) ||
                Object.keys(blData.saved).some(function (p) { return !files[p]; });
  if (changed) blWriteOut();
}
addEventListener('pagehide', blWriteOutLeftovers);
addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') blWriteOutLeftovers(); });
