// The themes and effects come ready made: the build renders them with the game's own synthesiser
// and compresses them (music_*.opus, and effects.opus with its index effects.json), and the
// browser decodes them off the page's thread. They are
// fetched one after another once the play scene's pictures are in, the home screen's first, so
// they never slow the first download. The decoded samples go into the game's memory a little at a
// time, a few milliseconds a slice, so no frame waits for them; the game plays a theme once it
// has arrived. The effects do not wait for the pictures: they are small, the home screen plays
// them too, and one the game had to make itself would cost frames. A sound that cannot be fetched or
// decoded is made by the game itself instead.
(function () {
  var themes = ['music_home', 'music_play', 'music_boss'];
  var tries = 3;
  var sliceMs = 2;
  var rate = 44100;
  var started = false;

  function url(name) { return Module.locateFile ? Module.locateFile(name, '') : name; }
  function pause(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  function fetchFile(file, attempt) {
    return fetch(url(file)).then(function (response) {
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      return response.arrayBuffer();
    }).catch(function (error) {
      if (attempt + 1 >= tries) throw error;
      return pause(1000 * Math.pow(2, attempt)).then(function () { return fetchFile(file, attempt + 1); });
    });
  }

  // A context at the game's rate, so the decoded theme needs no converting in the page.
  var decoder = null;
  function decode(bytes) {
    if (!decoder) decoder = new OfflineAudioContext(2, 1, rate);
    return new Promise(function (resolve, reject) { decoder.decodeAudioData(bytes, resolve, reject); });
  }

  // Interleaved 16-bit samples of `frames` frames from `from` on (silence past the decoded end),
  // written into the buffer the game holds for the sound, slice by slice between frames.
  function hand(name, audio, from, frames, channels, list) {
    var left = audio.getChannelData(0);
    var right = audio.numberOfChannels > 1 ? audio.getChannelData(1) : left;
    if (!Module.ccall('splinter_sound_buffer', 'number', ['string', 'number', 'number'], [name, frames, channels]))
      throw new Error(name + ': no room for ' + frames + ' frames');
    var slice = Module.cwrap('splinter_sound_slice', 'number', ['string', 'number']);
    var frame = 0;
    function sample(x) {
      var v = Math.max(-1, Math.min(1, x || 0)) * 32767;
      return v < 0 ? v - 0.5 : v + 0.5;
    }
    return new Promise(function (resolve, reject) {
      function next() {
        var until = performance.now() + sliceMs;
        while (frame < frames) {
          var end = Math.min(frames, frame + 1024);
          var at = slice(name, channels * (end - frame));
          if (!at) return reject(new Error(name + ': its buffer is gone'));
          var base = at >> 1;
          // The game's memory may have grown since the last slice: the view is taken afresh.
          var out = HEAP16;
          for (var i = 0; frame < end; ++frame, i += channels) {
            out[base + i] = sample(left[from + frame]);
            if (channels > 1) out[base + i + 1] = sample(right[from + frame]);
          }
          if (performance.now() >= until) break;
        }
        if (frame < frames) return setTimeout(next, 0);
        Module.ccall('splinter_sound_arrived', null, ['string'], [name]);
        list.push(name);
        resolve();
      }
      next();
    });
  }

  function giveUp(name, error, list) {
    console.warn('splinter: ' + error + '; the game makes ' + name + ' itself');
    Module.ccall('splinter_sound_failed', null, ['string'], [name]);
    list.push(name);
  }

  function bringTheme(name) {
    return fetchFile(name + '.opus', 0).then(decode).then(function (audio) {
      return hand(name, audio, 0, audio.length, 2, Module.splinterMusic.arrived);
    }).catch(function (error) { giveUp(name, error, Module.splinterMusic.failed); });
  }

  // Every variant of every effect, one after another from one decoded file.
  function bringEffects() {
    var music = Module.splinterMusic;
    return fetchFile('effects.json', 0).then(function (text) {
      var index = JSON.parse(new TextDecoder().decode(text));
      if (index.rate !== rate || !(index.channels === 1 || index.channels === 2)) throw new Error('effects.json: not for this game');
      music.effects = index.effects.map(function (effect) { return effect.name; });
      return fetchFile('effects.opus', 0).then(decode).then(function (audio) {
        return index.effects.reduce(function (done, effect) {
          return done.then(function () {
            return hand(effect.name, audio, effect.start, effect.frames, index.channels, music.effectsArrived);
          });
        }, Promise.resolve());
      });
    }).catch(function (error) {
      var left = (music.effects || []).filter(function (name) { return music.effectsArrived.indexOf(name) < 0; });
      left.forEach(function (name) { giveUp(name, error, music.effectsFailed); });
      if (!music.effects) console.warn('splinter: ' + error + '; the game makes its effects itself');
      music.effects = [];
    });
  }

  function bring() {
    return themes.reduce(function (done, name) {
      return done.then(function () { return bringTheme(name); });
    }, Promise.resolve());
  }

  function start() {
    if (started) return;
    started = true;
    // The home screen plays effects too: they come at once.
    var effects = bringEffects();
    // Waiting at most half a minute: pictures that do not come hold up no music.
    var waited = 0;
    (function whenPicturesAreIn() {
      if (Module.splinterPlayData && !Module.splinterPlayData.ready() && (waited += 250) < 30000)
        return setTimeout(whenPicturesAreIn, 250);
      effects.then(bring);
    })();
  }

  // `arrived` and `failed` list the themes handed to the game and those it makes itself,
  // `effectsArrived` and `effectsFailed` the same of the effects; `effects` names the effects'
  // variants once their index is in (null until then, [] when it never came).
  // coming(name): true while the named sound may still come from the page.
  Module.splinterMusic = {themes: themes, start: start, arrived: [], failed: [], effects: null,
    effectsArrived: [], effectsFailed: [],
    coming: function (name) {
      if (this.themes.indexOf(name) >= 0) return true;
      return name.indexOf('/') > 0 && (this.effects === null || this.effects.indexOf(name) >= 0);
    }};
})();
