// A piece of music written as notes for a few synthesiser instruments, made into sound a stretch
// at a time: a long theme is made in pieces that join without a seam, so no single step of the
// making takes long.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/Synth.h"

namespace game {

enum class Instrument : uint8_t {
  Kick,
  Snare,
  Rim,
  Hat,
  OpenHat,
  Shaker,
  Tom,
  Crash,
  Bass,
  SubBass,
  Pad,
  Keys,
  Bell,
  Pluck,
  Lead,
  Brass,
  Strings,
};

struct ScoreNote {
  float start = 0;   // seconds from the start of the score
  float length = 0;  // seconds held; drums ignore it
  Instrument instrument = Instrument::Kick;
  float pitch = 60;  // MIDI note number
  float velocity = 1;
  float pan = 0;
  uint32_t seed = 0;  // the note's own noise, so it sounds the same in whichever piece it rings
};

class MusicScore {
 public:
  // The score loops: notes that ring past `lengthSeconds` are heard from the start again.
  explicit MusicScore(float lengthSeconds) : _length(lengthSeconds) {}

  float length() const { return _length; }
  const std::vector<ScoreNote>& notes() const { return _notes; }
  void Add(ScoreNote note);

  // The stereo sound of the stretch from frame `fromFrame` on, as long as `tape` is, with every
  // note that rings into it. Pieces rendered end to end join sample for sample.
  void Render(engine::Synth::Tape& tape, size_t fromFrame) const;

 private:
  float _length;
  std::vector<ScoreNote> _notes;
};

// Seconds an instrument rings after its note is let go.
float Tail(Instrument instrument);

}  // namespace game
