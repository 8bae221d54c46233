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

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    Object.keys(folders).forEach(function (variable) {
      FS.mkdir(folders[variable]);
      FS.mount(IDBFS, {}, folders[variable]);
      ENV[variable] = folders[variable];
    });
    addRunDependency('profile');
    FS.syncfs(true, function (error) {
      if (error) console.error('splinter: the stored profile could not be read: ' + error);
      removeRunDependency('profile');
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
