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
    Module.ddSavesRefused = true;
    err('[store] warning: the browser ' + what + ' (' + error + '); the saves of this session stay in memory');
  }

  // A write-through the browser aborts (its storage quota full) ends with the transaction's abort,
  // which the file system's own code does not hear: the abort ends the sync too, with its error.
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    var db = src.type === 'remote' ? src.db : dst.db;
    var ended = false;
    function end(error) {
      if (ended) return;
      ended = true;
      callback(error);
    }
    db.transaction = function () {
      var transaction = IDBDatabase.prototype.transaction.apply(db, arguments);
      transaction.addEventListener('abort', function () {
        end(transaction.error || new DOMException('the write was aborted', 'AbortError'));
      });
      return transaction;
    };
    try {
      reconcile(src, dst, end);
    } finally {
      delete db.transaction;
    }
  };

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

  function loadSaves() {
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function (error) {
      if (error) warn('cannot read its storage', error);
      removeRunDependency('saves');
    });
  }

  // A second tab on the same saves would write over the first one's progress: it says so and never
  // starts (its run dependency stays), touching nothing.
  function openElsewhere() {
    err('[store] the game is already open in another tab; this one does not start');
    var note = document.createElement('div');
    note.id = 'open-elsewhere';
    note.textContent = 'Dot Duel is already open in another tab. Close this one, or close the other and reload.';
    note.style.cssText = 'position:fixed;inset:0;display:flex;align-items:center;justify-content:center;' +
                         'padding:2em;color:#fff;background:#000;font:20px sans-serif;text-align:center';
    document.body.appendChild(note);
  }

  FS.mkdir(folder);
  ENV.XDG_DATA_HOME = folder;
  if (typeof indexedDB == 'undefined') {
    warn('has no IndexedDB', 'not offered to this page');
    return;
  }
  addRunDependency('saves');
  if (!navigator.locks) {
    loadSaves();
    return;
  }
  // Held while the page lives; the browser lets it go when the tab closes or crashes.
  function hold() {
    loadSaves();
    return new Promise(function () {});
  }
  navigator.locks.request('dotduel-saves', {ifAvailable: true}, function (lock) {
    if (lock) return hold();
    // A reloaded page may ask before the page it replaces has let go: a short wait tells that from a
    // tab that keeps playing.
    var giveUp = new AbortController();
    var timer = setTimeout(function () { giveUp.abort(); }, 2000);
    navigator.locks.request('dotduel-saves', {signal: giveUp.signal}, function () {
      clearTimeout(timer);
      return hold();
    }).catch(openElsewhere);
  });
});
