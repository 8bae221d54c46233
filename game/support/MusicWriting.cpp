/*
 * Turns text patterns, melodies and chords into timed notes added to a MusicScore. The helpers
 * convert bars, counted from zero, and sixteenth steps into seconds, then pass each note through
 * Note(). Steps() and Arpeggio() draw their loudness variation from one shared generator state, so
 * adding, removing or reordering such calls changes the loudness of later notes, while the same
 * seed and calls give the same score.
 */
#include "game/support/MusicWriting.h"

#include <cctype>

namespace game {

// The xorshift in Random() would stay at zero forever from a zero state, so the lowest bit is
// forced on; seeds 2 and 3 therefore give the same sequence.
MusicWriter::MusicWriter(MusicScore& score, float beatsPerMinute, uint32_t seed)
    : _score(score), _beat(60.0f / beatsPerMinute), _state(seed | 1u) {}

float MusicWriter::Random() {
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  // The top 24 bits fit a float exactly, so dividing by 2^24 stays below 1.
  return static_cast<float>(_state >> 8) / 16777216.0f;
}

void MusicWriter::Note(Instrument instrument, float atSeconds, float lengthSeconds, float pitch, float velocity,
                       float pan) {
  _score.Add({.start = atSeconds,
              .length = lengthSeconds,
              .instrument = instrument,
              .pitch = pitch,
              .velocity = velocity,
              .pan = pan});
}

void MusicWriter::Steps(Instrument instrument, int bar, std::string_view pattern, float pitch, float velocity,
                        float pan) {
  for (size_t i = 0; i < pattern.size() && i < 16; ++i) {
    const char c = pattern[i];
    const float level = c == 'X' ? 1.0f : c == 'x' ? 0.7f : c == 'o' ? 0.4f : 0.0f;
    // Rests skip the draw below, so only hits advance the generator.
    if (level == 0.0f) continue;
    const float at = Bar(static_cast<float>(bar)) + static_cast<float>(i) * Step();
    Note(instrument, at, Step(), pitch, velocity * level * (0.9f + 0.1f * Random()), pan);
  }
}

void MusicWriter::Repeat(Instrument instrument, int bar, int bars, std::string_view pattern, float pitch,
                         float velocity, float pan) {
  // Each bar draws its own loudness, so repeats are not identical copies.
  for (int b = 0; b < bars; ++b) Steps(instrument, bar + b, pattern, pitch, velocity, pan);
}

void MusicWriter::Line(Instrument instrument, int bar, std::string_view melody, float velocity, float pan,
                       float transpose) {
  LineAt(instrument, Bar(static_cast<float>(bar)), melody, velocity, pan, transpose);
}

void MusicWriter::LineAt(Instrument instrument, float at, std::string_view melody, float velocity, float pan,
                         float transpose) {
  // Notes follow one another from the start time and may run past a bar line. At 120 beats a
  // minute a step is 0.125 s, so "E5:4" sounds for 0.45 s and the next entry starts 0.5 s after
  // it.
  size_t i = 0;
  while (i < melody.size()) {
    while (i < melody.size() && melody[i] == ' ') ++i;
    const size_t colon = melody.find(':', i);
    // Without a further colon the rest of the text is ignored.
    if (colon == std::string_view::npos) break;
    const std::string_view name = melody.substr(i, colon - i);
    size_t end = colon + 1;
    int sixteenths = 0;
    while (end < melody.size() && std::isdigit(static_cast<unsigned char>(melody[end])))
      sixteenths = sixteenths * 10 + (melody[end++] - '0');
    const float length = static_cast<float>(sixteenths) * Step();
    if (name != "-") Note(instrument, at, length * 0.9f, NoteNumber(name) + transpose, velocity, pan);
    at += length;
    i = end;
  }
}

void MusicWriter::Echoed(Instrument instrument, int bar, std::string_view melody, float velocity, float pan,
                         float transpose) {
  Line(instrument, bar, melody, velocity, pan, transpose);
  // Three sixteenths make the dotted eighth; a pan of 0.2 comes back at -0.4, and a centred line
  // echoes in the centre.
  LineAt(instrument, Bar(static_cast<float>(bar)) + 3.0f * Step(), melody, velocity * 0.3f, -pan * 2.0f, transpose);
}

void MusicWriter::Hold(Instrument instrument, int bar, float bars, const Chord& chord, float velocity,
                       float transpose) {
  const float at = Bar(static_cast<float>(bar));
  for (float note : chord.notes) Note(instrument, at, Bar(bars) * 0.98f, note + transpose, velocity);
}

void MusicWriter::Arpeggio(Instrument instrument, int bar, int bars, const Chord& chord,
                           std::initializer_list<int> order, int stepSixteenths, float velocity, float transpose) {
  // A remainder shorter than one step is dropped. The step length must not be zero, and both the
  // order and the voicing need at least one entry.
  const int steps = bars * 16 / stepSixteenths;
  const float step = static_cast<float>(stepSixteenths) * Step();
  auto it = order.begin();
  for (int s = 0; s < steps; ++s, ++it) {
    if (it == order.end()) it = order.begin();
    // Indexes past the voicing wrap to its start without an octave shift: 3 on a triad plays note
    // 0.
    const auto index = static_cast<size_t>(*it) % chord.notes.size();
    const float pan = (s % 2 == 0 ? -0.3f : 0.3f);
    Note(instrument, Bar(static_cast<float>(bar)) + static_cast<float>(s) * step, step * 0.8f,
         chord.notes[index] + transpose, velocity * (s % 4 == 0 ? 1.0f : 0.75f + 0.1f * Random()), pan);
  }
}

void MusicWriter::BassLine(Instrument instrument, int bar, const Chord& chord, std::string_view pattern,
                           float velocity) {
  for (size_t i = 0; i < pattern.size() && i < 16; ++i) {
    const char c = pattern[i];
    float offset = 0;
    if (c == 'O') {
      offset = 12;
    } else if (c == 'F') {
      offset = 7;
    } else if (c != 'R' && c != 'x') {
      continue;
    }
    // Only '-' extends a note, up to the bar's end: "R--x" holds the root for three steps,
    // shortened to 85 percent.
    size_t held = 1;  // a note lasts until the next one
    while (i + held < pattern.size() && i + held < 16 && pattern[i + held] == '-') ++held;
    Note(instrument, Bar(static_cast<float>(bar)) + static_cast<float>(i) * Step(),
         static_cast<float>(held) * Step() * 0.85f, chord.bass + offset, velocity * (c == 'x' ? 0.6f : 1.0f));
  }
}

float NoteNumber(std::string_view name) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // A name not starting with A to G falls back to middle C.
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return 60;
  int note = kSemitones[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') note += 1, ++i;
  if (i < name.size() && name[i] == 'b') note -= 1, ++i;
  // The octave is a single digit, 4 when left out. "Bb3" gives 11 - 1 + 12 * 4 = 58.
  const int octave = i < name.size() ? name[i] - '0' : 4;
  return static_cast<float>(12 * (octave + 1) + note);
}

}  // namespace game
