// The themes come ready made: the build renders them with the game's own synthesiser and
// compresses them (music_*.opus), and the browser decodes them off the page's thread. They are
// fetched one after another once the play scene's pictures are in, the home screen's first, so
// they never slow the first download. The decoded samples go into the game's memory a little at a
// time, a few milliseconds a slice, so no frame waits for them; the game plays a theme once it
// has arrived. A theme that cannot be fetched or decoded is made by the game itself instead.
(function () {
  var themes = ['music_home', 'music_play', 'music_boss'];
  var tries = 3;
  var sliceMs = 2;
  var rate = 44100;
  var started = false;

  function url(name) { return Module.locateFile ? Module.locateFile(name, '') : name; }
  function pause(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  function fetchTheme(name, attempt) {
    return fetch(url(name + '.opus')).then(function (response) {
      if (!response.ok) throw new Error(name + '.opus: HTTP ' + response.status);
      return response.arrayBuffer();
    }).catch(function (error) {
      if (attempt + 1 >= tries) throw error;
      return pause(1000 * Math.pow(2, attempt)).then(function () { return fetchTheme(name, attempt + 1); });
    });
  }

  // A context at the game's rate, so the decoded theme needs no converting in the page.
  var decoder = null;
  function decode(bytes) {
    if (!decoder) decoder = new OfflineAudioContext(2, 1, rate);
    return new Promise(function (resolve, reject) { decoder.decodeAudioData(bytes, resolve, reject); });
  }

  // Interleaved 16-bit samples written into the buffer the game holds for the theme, slice by
  // slice between frames.
  function hand(name, audio) {
    var frames = audio.length;
    var left = audio.getChannelData(0);
    var right = audio.numberOfChannels > 1 ? audio.getChannelData(1) : left;
    if (!Module.ccall('splinter_sound_buffer', 'number', ['string', 'number', 'number'], [name, frames, 2]))
      throw new Error(name + ': no room for ' + frames + ' frames');
    var slice = Module.cwrap('splinter_sound_slice', 'number', ['string', 'number']);
    var frame = 0;
    return new Promise(function (resolve, reject) {
      function next() {
        var until = performance.now() + sliceMs;
        while (frame < frames) {
          var end = Math.min(frames, frame + 1024);
          var at = slice(name, 2 * (end - frame));
          if (!at) return reject(new Error(name + ': its buffer is gone'));
          var base = at >> 1;
          // The game's memory may have grown since the last slice: the view is taken afresh.
          var out = HEAP16;
          for (var i = 0; frame < end; ++frame, i += 2) {
            var l = Math.max(-1, Math.min(1, left[frame])) * 32767;
            var r = Math.max(-1, Math.min(1, right[frame])) * 32767;
            out[base + i] = l < 0 ? l - 0.5 : l + 0.5;
            out[base + i + 1] = r < 0 ? r - 0.5 : r + 0.5;
          }
          if (performance.now() >= until) break;
        }
        if (frame < frames) return setTimeout(next, 0);
        Module.ccall('splinter_sound_arrived', null, ['string'], [name]);
        Module.splinterMusic.arrived.push(name);
        resolve();
      }
      next();
    });
  }

  function bring(index) {
    if (index >= themes.length) return Promise.resolve();
    var name = themes[index];
    return fetchTheme(name, 0).then(decode).then(function (audio) { return hand(name, audio); }).catch(function (error) {
      console.warn('splinter: ' + error + '; the game makes ' + name + ' itself');
      Module.ccall('splinter_sound_failed', null, ['string'], [name]);
      Module.splinterMusic.failed.push(name);
    }).then(function () { return bring(index + 1); });
  }

  function start() {
    if (started) return;
    started = true;
    // Waiting at most half a minute: pictures that do not come hold up no music.
    var waited = 0;
    (function whenPicturesAreIn() {
      if (Module.splinterPlayData && !Module.splinterPlayData.ready() && (waited += 250) < 30000)
        return setTimeout(whenPicturesAreIn, 250);
      bring(0);
    })();
  }

  // `arrived` and `failed` list the themes handed to the game and those it makes itself.
  Module.splinterMusic = {themes: themes, start: start, arrived: [], failed: []};
})();
