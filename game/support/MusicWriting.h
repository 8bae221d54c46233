// Helpers the themes are written with: bars and beats at a tempo, drum lines as step patterns,
// melodies as note names, and a seeded touch of variation.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "game/support/MusicScore.h"

namespace game {

struct Chord {
  float bass;                // MIDI note of the bass
  std::vector<float> notes;  // the voicing, low to high
};

class MusicWriter {
 public:
  MusicWriter(MusicScore& score, float beatsPerMinute, uint32_t seed);

  float Bar(float bar) const { return bar * 4.0f * _beat; }
  float Step() const { return _beat / 4.0f; }  // a sixteenth

  // One bar of sixteen steps from `pattern`: 'X' accent, 'x' normal, 'o' ghost, anything else
  // a rest. Each hit is nudged a little in loudness.
  void Steps(Instrument instrument, int bar, std::string_view pattern, float pitch = 60, float velocity = 1,
             float pan = 0);
  // `pattern` over `bars` bars from `bar`.
  void Repeat(Instrument instrument, int bar, int bars, std::string_view pattern, float pitch = 60, float velocity = 1,
              float pan = 0);
  // A melody: note names with their length in sixteenths ("E5:4 G5:2 -:2 A5:8"; '-' rests),
  // from `bar`, moved by `transpose` semitones.
  void Line(Instrument instrument, int bar, std::string_view melody, float velocity = 1, float pan = 0,
            float transpose = 0);
  // The same line echoed a dotted eighth later, softer, on the other side.
  void Echoed(Instrument instrument, int bar, std::string_view melody, float velocity = 1, float pan = 0.2f,
              float transpose = 0);
  // The chord held for `bars` bars.
  void Hold(Instrument instrument, int bar, float bars, const Chord& chord, float velocity = 1, float transpose = 0);
  // The chord's notes one at a time: `order` indexes the voicing, one per step of `stepSixteenths`.
  void Arpeggio(Instrument instrument, int bar, int bars, const Chord& chord, std::initializer_list<int> order,
                int stepSixteenths, float velocity = 1, float transpose = 0);
  // The bass on the steps of `pattern`: 'R' root, 'O' octave up, 'F' fifth, 'x' root, other rests.
  void BassLine(Instrument instrument, int bar, const Chord& chord, std::string_view pattern, float velocity = 1);
  void Note(Instrument instrument, float atSeconds, float lengthSeconds, float pitch, float velocity, float pan = 0);

  // 0..1 from the writer's own generator: the same every time the theme is written.
  float Random();

 private:
  void LineAt(Instrument instrument, float atSeconds, std::string_view melody, float velocity, float pan,
              float transpose);

  MusicScore& _score;
  float _beat;
  uint32_t _state;
};

// "C4" is 60, "A4" 69; sharps with '#', flats with 'b'.
float NoteNumber(std::string_view name);

}  // namespace game
