// The play scene's pictures come after the home screen's: the first download carries what the
// home screen draws, and the rest (tools/web/pack_files.py's splinter-play.data and its index)
// is fetched while the player looks at it. A scene that needs it waits for it (the engine asks
// waitFor() each frame while its load is pending) and the page's loading bar shows how far it
// is. A failed download is tried again a few times; if it never comes the page says which, the
// home screen plays on, and the next wait tries again.
(function () {
  var piece = 'splinter-play';
  var tries = 4;
  var state = {ready: false, running: false, failedAt: 0, got: 0, size: 0, shown: false};

  function url(name) { return Module.locateFile ? Module.locateFile(name, '') : name; }
  function pause(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  // The body of a file, counting its bytes as they come.
  function download(name) {
    return fetch(url(name)).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var length = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(length);
            var at = 0;
            chunks.forEach(function (chunk) { all.set(chunk, at); at += chunk.length; });
            return all.buffer;
          }
          chunks.push(part.value);
          length += part.value.length;
          if (name.endsWith('.data')) state.got = length;
          showProgress();
          return next();
        });
      }
      return next();
    });
  }
  function downloadWithRetries(name, attempt) {
    return download(name).catch(function (error) {
      if (attempt + 1 >= tries) throw error;
      console.warn('splinter: ' + error + '; trying again');
      return pause(1000 * Math.pow(2, attempt)).then(function () { return downloadWithRetries(name, attempt + 1); });
    });
  }

  // Writes each of the index's files with its bytes; each folder is made once, not once a file.
  function writeFiles(files, bytesOf) {
    var made = {};
    files.forEach(function (file) {
      var folder = file.path.slice(0, file.path.lastIndexOf('/'));
      if (!made[folder]) FS.mkdirTree(folder);
      made[folder] = true;
      FS.writeFile(file.path, bytesOf(file));
    });
  }

  function place(index, buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length < index.size) throw new Error(piece + '.data is cut short');
    writeFiles(index.files, function (file) { return bytes.subarray(file.start, file.end); });
  }

  function bar() { return document.querySelector('#bar > div'); }
  function showProgress() {
    if (!state.shown) return;
    var fill = bar();
    if (fill && state.size) fill.style.width = (100 * state.got / state.size).toFixed(1) + '%';
  }
  function showLoading(on) {
    var loading = document.getElementById('loading');
    if (!loading || state.shown === on) return;
    state.shown = on;
    loading.style.display = on ? 'block' : 'none';
    var status = document.getElementById('status');
    if (status && on) status.textContent = 'Loading…';
    showProgress();
  }

  function start() {
    if (state.ready || state.running) return;
    state.running = true;
    downloadWithRetries(piece + '.json', 0).then(function (text) {
      var index = JSON.parse(new TextDecoder().decode(text));
      state.size = index.size;
      return downloadWithRetries(piece + '.data', 0).then(function (buffer) { place(index, buffer); });
    }).then(function () {
      state.ready = true;
      state.running = false;
      showLoading(false);
      if (Module.splinterPlayData.onReady) Module.splinterPlayData.onReady();
    }, function (error) {
      state.running = false;
      state.failedAt = Date.now();
      console.error('splinter: ' + error);
      var text = 'The play scene\'s pictures (' + piece + '.data) could not be downloaded. ' +
                 'Check the connection: the home screen still works, and PLAY tries again.';
      showLoading(false);
      if (window.splinter && window.splinter.tell) window.splinter.tell(text);
    });
  }

  Module.splinterPlayData = {
    start: start,
    ready: function () { return state.ready; },
    // 1 once the pictures are in place; otherwise the loading bar shows and 0.
    waitFor: function () {
      if (state.ready) return 1;
      if (!state.running && Date.now() - state.failedAt > 5000) start();
      if (state.running) showLoading(true);
      return 0;
    },
  };

  // Until they come, each of the pictures that follow is an empty file: the game's design data
  // may name them (they are part of the build), and nothing draws them before they are here.
  var onRuntimeInitialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (!state.ready) {
      var empty = new Uint8Array(0);
      writeFiles(JSON.parse(FS.readFile('/splinter/play.json', {encoding: 'utf8'})).files,
                 function () { return empty; });
    }
    if (onRuntimeInitialized) onRuntimeInitialized();
  };

  // A first scene other than the home screen needs the pictures before the game starts.
  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    var scene = new URLSearchParams(location.search).get('scene');
    if (!scene || scene === 'HomeScene') return;
    addRunDependency('play data');
    Module.splinterPlayData.onReady = function () { removeRunDependency('play data'); };
    start();
  });
})();
