// The play scene's pictures and code come after the home screen's: the first download carries
// what the home screen draws and runs, and the rest (tools/web/pack_files.py's splinter-play.data
// and its index, and the second module of the code, splinter.deferred.wasm, when scripts/web split
// it) is fetched while the player looks at it. A scene that needs it waits for it (the engine asks
// waitFor() each frame while its load is pending) and the page's loading bar shows how far it
// is. A failed download is tried again a few times; if it never comes the page says which, the
// home screen plays on, and the next wait tries again.
(function () {
  var piece = 'splinter-play';
  var tries = 4;
  var state = {ready: false, running: false, failedAt: 0, got: 0, size: 0, shown: false};
  // The second module: its compiled form once it is here, whether it runs, and how often the
  // game called into it before it was here (each such call fetches it at once).
  var code = {file: null, module: null, coming: null, running: false, early: 0};

  function url(name) { return Module.locateFile ? Module.locateFile(name, '') : name; }
  function pause(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  // The body of a file, counting its bytes as they come into `counted` (one of the pieces).
  var counted = {};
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
          counted[name] = length;
          state.got = Object.keys(counted).reduce(function (sum, key) { return sum + counted[key]; }, 0);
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

  // The second module takes the first one's memory, table and functions and puts its own
  // functions in the table, where the first one's stand-ins for them were.
  function run(module) {
    if (code.running) return;
    new WebAssembly.Instance(module, {primary: Module['asm']});
    code.running = true;
  }
  function bringCode(file) {
    code.file = file;
    if (code.running) return Promise.resolve();
    code.coming = code.coming || downloadWithRetries(file, 0).then(function (buffer) {
      return WebAssembly.compile(buffer);
    }).then(function (module) {
      code.module = code.module || module;
      run(code.module);
    }, function (error) {
      code.coming = null;
      throw error;
    });
    return code.coming;
  }
  // Called by a stand-in when the game runs a function of the second module before it is here:
  // it is fetched and compiled there and then (the frame waits for it), so the call goes on.
  Module['loadSplitModule'] = function () {
    code.early++;
    if (code.running) return;
    if (!code.module) {
      var file = code.file || 'splinter.deferred.wasm';
      console.warn('splinter: code of ' + file + ' ran before it had arrived; fetching it now');
      var request = new XMLHttpRequest();
      request.open('GET', url(file), false);
      request.overrideMimeType('text/plain; charset=x-user-defined');
      request.send(null);
      if (request.status !== 200) {
        var text = 'Part of the game\'s code (' + file + ') could not be downloaded. Check the connection and reload.';
        if (window.splinter && window.splinter.tell) window.splinter.tell(text);
        throw new Error(file + ': HTTP ' + request.status);
      }
      var body = request.responseText;
      var bytes = new Uint8Array(body.length);
      for (var i = 0; i < body.length; ++i) bytes[i] = body.charCodeAt(i) & 0xff;
      code.module = new WebAssembly.Module(bytes);
    }
    run(code.module);
  };

  function start() {
    if (state.ready || state.running) return;
    state.running = true;
    var failed = piece + '.data';
    downloadWithRetries(piece + '.json', 0).then(function (text) {
      var index = JSON.parse(new TextDecoder().decode(text));
      state.size = index.size + (index.code ? index.code.size : 0);
      var pictures = downloadWithRetries(piece + '.data', 0).then(function (buffer) { place(index, buffer); });
      var second = index.code ? bringCode(index.code.file).catch(function (error) {
        failed = index.code.file;
        throw error;
      }) : Promise.resolve();
      return Promise.all([pictures, second]);
    }).then(function () {
      state.ready = true;
      state.running = false;
      showLoading(false);
      if (Module.splinterPlayData.onReady) Module.splinterPlayData.onReady();
    }, function (error) {
      state.running = false;
      state.failedAt = Date.now();
      console.error('splinter: ' + error);
      var text = 'The play scene\'s ' + (failed.endsWith('.wasm') ? 'code' : 'pictures') + ' (' + failed + ') could not be downloaded. ' +
                 'Check the connection: the home screen still works, and PLAY tries again.';
      showLoading(false);
      if (window.splinter && window.splinter.tell) window.splinter.tell(text);
    });
  }

  Module.splinterPlayData = {
    start: start,
    ready: function () { return state.ready; },
    code: code,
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

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];

  // A visit the service worker answers has every file at hand, and a stand-in's synchronous
  // request does not reach the worker (offline it would fail): the second module is fetched and
  // compiled beside the first, and the game starts with both. Where it cannot be had, the game
  // starts without it and it is fetched with the pictures.
  if (typeof navigator !== 'undefined' && navigator.serviceWorker && navigator.serviceWorker.controller) {
    var beside = fetch(url('splinter.deferred.wasm')).then(function (response) {
      if (!response.ok) throw new Error('splinter.deferred.wasm: HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      return WebAssembly.compile(buffer);
    }).then(function (module) {
      code.module = code.module || module;
    });
    Module.preRun.push(function () {
      if (code.module) return run(code.module);
      addRunDependency('second module');
      beside.then(function () { run(code.module); }, function (error) {
        console.warn('splinter: ' + error + '; it follows with the pictures');
      }).then(function () { removeRunDependency('second module'); });
    });
  }

  // A first scene other than the home screen needs the pictures before the game starts.
  Module.preRun.push(function () {
    var scene = new URLSearchParams(location.search).get('scene');
    if (!scene || scene === 'HomeScene') return;
    addRunDependency('play data');
    Module.splinterPlayData.onReady = function () { removeRunDependency('play data'); };
    start();
  });
})();
