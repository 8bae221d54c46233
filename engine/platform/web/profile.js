// The profile folder in the browser: an IndexedDB-backed folder, read back before the game
// starts and copied out after every committed write, strictly durable, and the game's next
// frame waits until it is (window.splinter.profileSaved() resolves then too). XDG_DATA_HOME
// points the game's default profile folder into it. The cache of rasterised pictures and made
// sounds is kept the same way (XDG_CACHE_HOME), so later visits skip the rasteriser and the
// synthesiser; it is copied out after the profile's writes and when the page is hidden or
// left, without holding up a frame.
(function () {
  var folders = {XDG_DATA_HOME: '/profile', XDG_CACHE_HOME: '/cache'};

  var storeName = 'FILE_DATA';

  // Storage that is denied (private mode) or full: the game plays on from memory, and the
  // player is told once; the console has each failure.
  var told = false;
  function failed(text) {
    console.error('splinter: ' + text);
    if (told) return;
    told = true;
    var say = 'This browser is not keeping Splinter\'s progress (private mode or a full disk): ' +
              'the game plays from memory.';
    if (window.splinter && window.splinter.tell) window.splinter.tell(say);
  }

  // The profile is small: each committed write copies all of it in one transaction, started
  // before the write's frame ends, so the browser has it even when the tab closes right after.
  // The next frame waits until it is durable on disk.
  var profileFolder = folders.XDG_DATA_HOME;
  var storedPaths = null;  // what IndexedDB holds of the profile, once read
  var inFlight = 0;
  var waiters = [];
  function settle() {
    if (inFlight) return;
    var done = waiters;
    waiters = [];
    done.forEach(function (resolve) { resolve(); });
  }
  function localEntries(path, out) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var child = path + '/' + name;
      IDBFS.loadLocalEntry(child, function (error, entry) {
        if (error) throw error;
        out[child] = entry;
      });
      if (FS.isDir(FS.stat(child).mode)) localEntries(child, out);
    });
    return out;
  }
  function saveProfile() {
    var db = IDBFS.dbs[profileFolder];
    if (!db || !storedPaths) {
      // Where the early read failed: IDBFS works out what changed.
      return IDBFS.syncfs(FS.lookupPath(profileFolder).node.mount, false, function (error) {
        if (error) failed('the profile could not be saved in the browser: ' + error);
      });
    }
    var entries, transaction;
    try {
      entries = localEntries(profileFolder, {});
      transaction = db.transaction([storeName], 'readwrite', {durability: 'strict'});
      var store = transaction.objectStore(storeName);
      Object.keys(entries).forEach(function (path) { store.put(entries[path], path); });
      storedPaths.forEach(function (path) { if (!(path in entries)) store.delete(path); });
    } catch (e) {
      failed('the profile could not be saved in the browser: ' + e);
      return;
    }
    var before = storedPaths;
    storedPaths = Object.keys(entries);
    ++inFlight;
    function finished(error) {
      if (error) {
        failed('the profile could not be saved in the browser: ' + error);
        // Nothing was removed: the next copy removes what is gone.
        before.forEach(function (path) { if (storedPaths.indexOf(path) < 0) storedPaths.push(path); });
      }
      --inFlight;
      settle();
    }
    transaction.oncomplete = function () { finished(null); };
    transaction.onabort = function () { finished(transaction.error || 'the copy was called off'); };
    if (transaction.commit) transaction.commit();
  }

  // The cache can be made again: what changed in it is copied one file a task, each in its own
  // transaction (IDBFS would copy them all in one task, which holds up the page for as long as
  // copying a few screens of pixels takes), one copy at a time (writes made while one is under
  // way are taken by the next), and no frame waits for it.
  var cacheBusy = false;
  var cacheAgain = false;
  function cacheCopied(error) {
    if (error) console.error('splinter: the cache could not be saved in the browser: ' + error);
    cacheBusy = false;
    if (cacheAgain) {
      cacheAgain = false;
      saveCache();
    }
  }
  function saveCache() {
    if (cacheBusy) {
      cacheAgain = true;
      return;
    }
    cacheBusy = true;
    var mount = FS.lookupPath(folders.XDG_CACHE_HOME).node.mount;
    IDBFS.getLocalSet(mount, function (error, local) {
      if (error) return cacheCopied(error);
      IDBFS.getRemoteSet(mount, function (error, remote) {
        if (error) return cacheCopied(error);
        // Folders before the files in them; files gone after them, deepest first.
        var store = Object.keys(local.entries).filter(function (path) {
          var kept = remote.entries[path];
          return !kept || local.entries[path].timestamp.getTime() !== kept.timestamp.getTime();
        }).sort();
        var remove = Object.keys(remote.entries).filter(function (path) {
          return !local.entries[path];
        }).sort().reverse();
        function next() {
          if (!store.length && !remove.length) return cacheCopied(null);
          var transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
          var failed = null;
          transaction.oncomplete = function () { setTimeout(next, 0); };
          transaction.onabort = function () { cacheCopied(failed || transaction.error || 'the copy was called off'); };
          var fail = function (e) { if (e && !failed) { failed = e; transaction.abort(); } };
          if (store.length) {
            var path = store.shift();
            IDBFS.loadLocalEntry(path, function (e, entry) {
              if (e) return fail(e);
              IDBFS.storeRemoteEntry(files, path, entry, fail);
            });
          } else {
            IDBFS.removeRemoteEntry(files, remove.shift(), fail);
          }
        }
        next();
      });
    });
  }

  // Files stored in the cache while the game runs (the caches write a whole file beside the old
  // one and rename it into place): each is copied out in a task of its own after the frame that
  // stored it, with the folders above it, so neither a frame nor a profile write walks the
  // whole cache. What is removed from it is removed from IndexedDB when the page is left.
  var cacheWritten = [];
  var cacheCopying = false;
  function copyWritten() {
    var path = cacheWritten.shift();
    if (!path) {
      cacheCopying = false;
      return;
    }
    var mount = FS.lookupPath(folders.XDG_CACHE_HOME).node.mount;
    var db = IDBFS.dbs[mount.mountpoint];
    if (!db) {  // not read yet: the walk works it out
      cacheWritten.length = 0;
      cacheCopying = false;
      return saveCache();
    }
    var paths = [];
    for (var at = path; at.length > mount.mountpoint.length; at = at.substring(0, at.lastIndexOf('/')))
      paths.unshift(at);
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
    var failed = null;
    var fail = function (e) { if (e && !failed) { failed = e; transaction.abort(); } };
    transaction.oncomplete = function () { setTimeout(copyWritten, 0); };
    transaction.onabort = function () {
      console.error('splinter: the cache could not be saved in the browser: ' + (failed || transaction.error));
      setTimeout(copyWritten, 0);
    };
    paths.forEach(function (at) {
      IDBFS.loadLocalEntry(at, function (e, entry) {
        // Gone again (a later store replaced it, or it was trimmed): nothing to copy.
        if (e) return;
        IDBFS.storeRemoteEntry(files, at, entry, fail);
      });
    });
  }
  function cacheStored(path) {
    if (cacheWritten.indexOf(path) < 0) cacheWritten.push(path);
    if (cacheCopying) return;
    cacheCopying = true;
    setTimeout(copyWritten, 0);
  }
  // Called after each committed write.
  Module.splinterSaveProfile = function () {
    saveProfile();
  };
  // Resolves once every profile write so far is in IndexedDB.
  Module.splinterProfileSaved = function () {
    return inFlight ? new Promise(function (resolve) { waiters.push(resolve); }) : Promise.resolve();
  };
  // The page's frame hook asks this before each frame.
  Module.splinterProfileSaving = function () { return inFlight > 0; };

  // The page starts reading the stored folders from IndexedDB before this code has even
  // downloaded (Module.splinterStored, one promise a folder, see web/index.html); where it has
  // not, IDBFS reads them below.
  var stored = Module.splinterStored || {};

  // Every copy is made durable on disk before it counts as done.
  function strict(db) {
    var transaction = db.transaction;
    db.transaction = function (stores, mode) {
      return transaction.call(db, stores, mode, {durability: 'strict'});
    };
    return db;
  }

  // Puts what was read into the mounted folder, as IDBFS would. The paths come sorted, so
  // each folder is made before what it holds.
  function restore(folder, read) {
    IDBFS.dbs[folder] = strict(read.db);
    if (folder === profileFolder) storedPaths = read.paths.slice();
    for (var i = 0; i < read.paths.length; ++i) {
      IDBFS.storeLocalEntry(read.paths[i], read.entries[i], function (error) {
        if (error) throw error;
      });
    }
  }

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename(from, to);
      if (to.indexOf(folders.XDG_CACHE_HOME + '/') === 0) cacheStored(to);
    };
    Object.keys(folders).forEach(function (variable) {
      var folder = folders[variable];
      FS.mkdir(folder);
      var mount = FS.mount(IDBFS, {}, folder).mount;
      ENV[variable] = folder;
      addRunDependency('stored ' + folder);
      function done(error) {
        if (error) failed('the stored profile could not be read: ' + error);
        removeRunDependency('stored ' + folder);
      }
      // The slow way, where the early read failed.
      function fallBack() {
        IDBFS.syncfs(mount, true, function (error) {
          if (IDBFS.dbs[folder]) strict(IDBFS.dbs[folder]);
          if (!error && folder === profileFolder) storedPaths = Object.keys(localEntries(folder, {}));
          done(error);
        });
      }
      if (!stored[folder]) return fallBack();
      stored[folder].then(function (read) {
        try {
          restore(folder, read);
        } catch (e) {
          return fallBack();
        }
        done(null);
      }, fallBack);
    });
  });

  function leave() {
    if (Module.calledRun) saveCache();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leave();
  });
  window.addEventListener('pagehide', leave);
})();
