// The profile folder in the browser: an IndexedDB-backed folder, read back before the game
// starts and copied out after every committed write (and when the page is hidden or left).
// XDG_DATA_HOME points the game's default profile folder into it. The cache of rasterised
// pictures is kept the same way (XDG_CACHE_HOME), so later visits skip the rasteriser; it is
// copied out with the profile's writes.
(function () {
  var folders = {XDG_DATA_HOME: '/profile', XDG_CACHE_HOME: '/cache'};
  var saving = false;
  var again = false;
  var waiters = [];

  function settle() {
    var done = waiters;
    waiters = [];
    done.forEach(function (resolve) { resolve(); });
  }

  Module.splinterSaveProfile = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error('splinter: the profile could not be saved in the browser: ' + error);
      if (again) {
        again = false;
        Module.splinterSaveProfile();
      } else {
        settle();
      }
    });
  };

  // Resolves once every write so far is in IndexedDB.
  Module.splinterProfileSaved = function () {
    if (!saving) return Promise.resolve();
    return new Promise(function (resolve) { waiters.push(resolve); });
  };

  // The stored folders are read from IndexedDB at once, while the game's code downloads and
  // compiles, in the layout IDBFS keeps them (one database per folder, one record per path).
  var storeName = 'FILE_DATA';
  function readStored(folder) {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(folder, 21);
      request.onupgradeneeded = function () {
        var store = request.result.objectStoreNames.contains(storeName)
          ? request.transaction.objectStore(storeName)
          : request.result.createObjectStore(storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onerror = function () { reject(request.error); };
      request.onsuccess = function () {
        var db = request.result;
        var store = db.transaction([storeName], 'readonly').objectStore(storeName);
        var keys = store.getAllKeys();
        var values = store.getAll();
        values.onerror = keys.onerror = function (e) { reject(e.target.error); };
        values.onsuccess = function () { resolve({db: db, paths: keys.result, entries: values.result}); };
      };
    });
  }
  var stored = {};
  try {
    Object.keys(folders).forEach(function (variable) {
      stored[variable] = readStored(folders[variable]);
      stored[variable].catch(function () {});
    });
  } catch (e) {
    stored = {};  // no IndexedDB here: IDBFS reports it below
  }

  // Puts what was read into the mounted folder, as IDBFS would. The paths come sorted, so
  // each folder is made before what it holds.
  function restore(folder, read) {
    IDBFS.dbs[folder] = read.db;
    for (var i = 0; i < read.paths.length; ++i) {
      IDBFS.storeLocalEntry(read.paths[i], read.entries[i], function (error) {
        if (error) throw error;
      });
    }
  }

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    Object.keys(folders).forEach(function (variable) {
      var folder = folders[variable];
      FS.mkdir(folder);
      var mount = FS.mount(IDBFS, {}, folder).mount;
      ENV[variable] = folder;
      addRunDependency('stored ' + folder);
      function done(error) {
        if (error) console.error('splinter: the stored profile could not be read: ' + error);
        removeRunDependency('stored ' + folder);
      }
      // The slow way, where the early read failed.
      function fallBack() {
        IDBFS.syncfs(mount, true, done);
      }
      if (!stored[variable]) return fallBack();
      stored[variable].then(function (read) {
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
    if (Module.calledRun) Module.splinterSaveProfile();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leave();
  });
  window.addEventListener('pagehide', leave);
})();
