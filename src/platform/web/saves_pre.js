// Runs before the program: the save folder is IndexedDB's (IDBFS), loaded before main() opens the store.
// A browser that refuses its storage (private mode, quota, none at all) leaves a warning and a session
// whose saves stay in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = '/saves';
  var refused = false;
  var running = false;
  var again = false;

  function warn(what, error) {
    if (refused) return;
    refused = true;
    err('[store] warning: the browser ' + what + ' (' + error + '); the saves of this session stay in memory');
  }

  function writeThrough() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) warn('refuses to keep the saves', error);
      else if (again) writeThrough();
    });
  }

  // Asked on every sync of a save file. The write-through waits for the end of this frame, when the
  // commit is whole, and one in flight is followed by one more rather than overlapped.
  Module.ddKeepSaves = function () {
    if (refused) return;
    if (running) {
      again = true;
      return;
    }
    if (!again) {
      again = true;
      setTimeout(function () {
        if (!running) writeThrough();
      }, 0);
    }
  };

  // Whether a write-through is still to come or in flight (the browser test waits for it before a reload).
  Module.ddKeepingSaves = function () {
    return !refused && (running || again);
  };

  FS.mkdir(folder);
  ENV.XDG_DATA_HOME = folder;
  if (typeof indexedDB == 'undefined') {
    warn('has no IndexedDB', 'not offered to this page');
    return;
  }
  FS.mount(IDBFS, {}, folder);
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) warn('cannot read its storage', error);
    removeRunDependency('saves');
  });
});
