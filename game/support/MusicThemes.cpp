// The three themes. Each runs about 94 seconds before it comes round again, in sections that
// bring instruments in and out, with melodies that come back varied.
#include "game/support/MusicThemes.h"

#include <array>
#include <cstdint>

#include "game/support/MusicWriting.h"

namespace game {
namespace {

using I = Instrument;

// A warm, unhurried home screen: electric piano, soft marimba and a brushed groove in F major.
void Home(MusicWriter& w) {
  const Chord f{41, {53, 57, 60, 64}}, dm{38, {53, 57, 60, 62}}, bb{46, {50, 53, 57, 62}}, c{36, {52, 55, 60, 64}};
  const Chord gm{43, {53, 58, 62, 65}}, c7{36, {52, 55, 58, 64}}, am{45, {55, 57, 60, 64}};
  const std::array<Chord, 4> verse{f, dm, bb, c};
  const std::array<Chord, 8> bridge{gm, c7, am, dm, bb, c7, f, f};
  const char* a1 = "A5:4 C6:4 A5:2 G5:2 F5:4 D5:6 F5:2 A5:4 G5:4 F5:4 D5:4 Bb4:2 C5:2 D5:4 E5:8 G5:4 -:4";
  const char* a2 = "A5:4 C6:4 D6:4 C6:2 A5:2 F5:6 G5:2 A5:4 F5:4 D5:4 F5:4 G5:2 F5:2 D5:4 C5:12 -:4";
  const char* b =
      "Bb5:4 A5:4 G5:4 F5:4 E5:6 G5:2 C6:8 C6:4 Bb5:2 A5:2 G5:4 E5:4 F5:8 A5:4 -:4 "
      "D6:4 C6:4 Bb5:4 A5:4 G5:4 A5:2 Bb5:2 C6:8 A5:16 -:8 C6:4 A5:4";

  auto verseBar = [&](int bar, const Chord& ch, bool drums, bool full) {
    w.Hold(I::Pad, bar, 1, ch, 0.8f);
    w.Arpeggio(I::Keys, bar, 1, ch, {0, 2, 1, 3}, 2, full ? 0.5f : 0.4f);
    if (!drums) return;
    w.BassLine(I::Bass, bar, ch, "R-----F-R---O---", 0.7f);
    w.Steps(I::Kick, bar, "X.........x.....", 60, 0.6f);
    w.Steps(I::Rim, bar, "....x.......x...", 60, 0.6f, 0.2f);
    w.Steps(I::Shaker, bar, "x.o.x.o.x.o.x.ox", 60, 0.7f, -0.3f);
    if (full) w.Steps(I::Hat, bar, "..x...x...x...xo", 60, 0.5f, 0.3f);
  };
  for (int bar = 0; bar < 4; ++bar) {  // intro: piano and pad alone
    verseBar(bar, verse[static_cast<size_t>(bar)], false, false);
    w.Arpeggio(I::Bell, bar, 1, verse[static_cast<size_t>(bar)], {3, 2, 1}, 4, 0.35f, 12);
  }
  for (int bar = 4; bar < 12; ++bar) verseBar(bar, verse[static_cast<size_t>(bar % 4)], true, false);
  w.Echoed(I::Bell, 4, a1, 0.9f);
  w.Echoed(I::Bell, 8, a2, 0.9f);
  for (int bar = 12; bar < 20; ++bar) {  // bridge: the tune moves to the lead, strings under it
    const Chord& ch = bridge[static_cast<size_t>(bar - 12)];
    verseBar(bar, ch, true, true);
    w.Hold(I::Strings, bar, 1, ch, 0.6f);
  }
  w.Line(I::Lead, 12, b, 0.7f);
  w.Echoed(I::Bell, 16, "-:8 E6:2 F6:2 G6:4", 0.5f);
  for (int bar = 20; bar < 24; ++bar) {  // breakdown: marimba ripples, no drums
    const Chord& ch = verse[static_cast<size_t>(bar % 4)];
    w.Hold(I::Pad, bar, 1, ch, 0.9f);
    w.Arpeggio(I::Bell, bar, 1, ch, {0, 1, 2, 3, 2, 1}, 1, 0.4f, 12);
    w.Steps(I::Shaker, bar, "x...o...x...o...", 60, 0.4f);
  }
  w.Line(I::Lead, 20, "F5:16 D5:16 D5:8 C5:8 E5:16", 0.55f);
  for (int bar = 24; bar < 32; ++bar) verseBar(bar, verse[static_cast<size_t>(bar % 4)], true, true);
  w.Line(I::Lead, 24, a1, 0.6f);  // the tune again, on the lead with the marimba an octave up
  w.Echoed(I::Bell, 24, a1, 0.6f, 0.3f, 12);
  w.Line(I::Lead, 28, a2, 0.6f);
  w.Echoed(I::Bell, 28, "-:16 -:16 D6:4 F6:4 G6:2 F6:2 D6:4 C6:12 -:4", 0.6f);
  for (int bar = 32; bar < 36; ++bar) {  // outro: back to the intro's stillness, into the loop
    verseBar(bar, verse[static_cast<size_t>(bar % 4)], false, false);
    w.Steps(I::Shaker, bar, "x...o...x...o...", 60, 0.3f);
  }
  w.Echoed(I::Bell, 32, "A5:4 C6:4 A5:2 G5:2 F5:4 D5:8 -:8 -:16 E5:8 G5:8", 0.6f);
}

// The run: a bright, driving groove in A minor with a plucked arpeggio and a singing lead.
void Play(MusicWriter& w) {
  const Chord am{45, {57, 60, 64}}, f{41, {57, 60, 65}}, c{48, {55, 60, 64}}, g{43, {55, 59, 62}};
  const Chord dm{38, {57, 62, 65}}, e{40, {56, 59, 64}};
  const std::array<Chord, 4> verse{am, f, c, g};
  const std::array<Chord, 8> chorus{dm, f, c, g, dm, f, e, e};
  const char* p1 = "E5:4 A5:4 G5:2 E5:2 C5:4 F5:6 E5:2 C5:4 A4:4 G4:4 C5:4 E5:4 G5:4 G5:2 F5:2 D5:8 B4:4";
  const char* p1b = "E5:4 A5:4 G5:2 E5:2 C5:4 F5:6 E5:2 C5:4 A4:4 G4:4 C5:4 E5:4 G5:4 D5:4 E5:4 B4:8";
  const char* p2 =
      "A5:6 G5:2 F5:4 A5:4 C6:6 A5:2 F5:4 C5:4 E5:6 G5:2 C6:4 E6:4 D6:8 B5:4 G5:4 "
      "A5:6 G5:2 F5:4 D5:4 C6:6 A5:2 F5:4 A5:4 G#5:8 B5:4 E6:4 E6:12 -:4";
  const char* p3 =
      "A5:2 -:1 A5:1 C6:2 E6:2 D6:2 C6:2 A5:4 -:2 F5:2 A5:2 C6:2 A5:2 F5:2 E5:4 "
      "-:2 G5:2 C6:2 E6:2 G6:4 E6:4 D6:4 B5:4 G5:4 D5:4";

  auto groove = [&](int bar, const Chord& ch, bool sixteenths) {
    w.Steps(I::Kick, bar, "X...x...X...x...", 60, 0.9f);
    w.Steps(I::Snare, bar, "....X.......X...", 60, 0.7f);
    w.Steps(I::Hat, bar, sixteenths ? "xoxoxoxoxoxoxoxo" : "x.x.x.x.x.x.x.xo", 60, 0.6f, 0.25f);
    w.BassLine(I::Bass, bar, ch, "R-xOR-xFR-xOR-F-", 0.8f);
    w.Arpeggio(I::Pluck, bar, 1, ch, {0, 1, 2, 1}, 1, 0.45f, 12);
  };
  for (int bar = 0; bar < 4; ++bar) {  // intro: the arpeggio and hats, the kick joining
    const Chord& ch = verse[static_cast<size_t>(bar)];
    w.Arpeggio(I::Pluck, bar, 1, ch, {0, 1, 2, 1}, 1, 0.45f, 12);
    w.Steps(I::Hat, bar, "x.x.x.x.x.x.x.xo", 60, 0.5f, 0.25f);
    if (bar >= 2) w.Steps(I::Kick, bar, "X...x...X...x...", 60, 0.7f);
    w.Hold(I::Pad, bar, 1, ch, 0.6f);
  }
  for (int bar = 4; bar < 20; ++bar) groove(bar, verse[static_cast<size_t>(bar % 4)], bar >= 12);
  w.Line(I::Lead, 4, p1, 0.8f);
  w.Line(I::Lead, 8, p1b, 0.8f);
  w.Line(I::Lead, 12, p1, 0.8f);  // again, with the marimba answering an octave up
  w.Echoed(I::Bell, 12, "-:16 -:8 A5:4 C6:4 -:16 -:8 D6:4 B5:4", 0.6f);
  w.Line(I::Lead, 16, p1b, 0.8f, 0, 12);
  for (int bar = 20; bar < 28; ++bar) {  // chorus: strings and open hats
    const Chord& ch = chorus[static_cast<size_t>(bar - 20)];
    groove(bar, ch, true);
    w.Hold(I::Strings, bar, 1, ch, 0.8f, 12);
    w.Steps(I::OpenHat, bar, "..x...x...x...x.", 60, 0.4f, -0.2f);
  }
  w.Steps(I::Crash, 20, "X...............");
  w.Line(I::Lead, 20, p2, 0.85f);
  for (int bar = 28; bar < 32; ++bar) {  // break: half time, the bass held
    const Chord& ch = verse[static_cast<size_t>(bar % 4)];
    w.Steps(I::Kick, bar, "X.......x.......", 60, 0.8f);
    w.Steps(I::Snare, bar, "........X.......", 60, 0.7f);
    w.Steps(I::Hat, bar, "x...x...x...x...", 60, 0.5f);
    w.BassLine(I::Bass, bar, ch, "R-------F-------", 0.7f);
    w.Hold(I::Pad, bar, 1, ch, 0.9f);
  }
  w.Echoed(I::Bell, 28, "E6:8 D6:4 C6:4 A5:16 G5:8 C6:8 B5:16", 0.7f);
  for (int bar = 32; bar < 40; ++bar) groove(bar, verse[static_cast<size_t>(bar % 4)], true);
  w.Echoed(I::Bell, 32, p3, 0.85f);
  w.Echoed(I::Bell, 36, p3, 0.85f, 0.2f, -12);
  w.Line(I::Lead, 36, "-:16 -:16 -:8 E5:4 G5:4 A5:16", 0.6f);
  for (int bar = 40; bar < 48; ++bar) {  // last chorus, into the loop with a snare fill
    const Chord& ch = chorus[static_cast<size_t>(bar - 40)];
    groove(bar, ch, true);
    w.Hold(I::Strings, bar, 1, ch, 0.7f, 12);
  }
  w.Steps(I::Crash, 40, "X...............");
  w.Line(I::Lead, 40, p2, 0.8f, 0, -12);
  w.Echoed(I::Bell, 40, p2, 0.45f);
  w.Steps(I::Snare, 47, "........xxxxXXXX", 60, 0.6f);
}

// The boss: D minor at 140 with a four-on-the-floor pulse, a sixteenth bass, brass stabs and toms.
void Boss(MusicWriter& w) {
  const Chord dm{38, {50, 53, 57}}, bb{34, {50, 53, 58}}, gm{43, {50, 55, 58}}, a{33, {49, 52, 57}};
  const Chord c{36, {52, 55, 60}}, eb{39, {51, 55, 58}};
  const std::array<Chord, 4> verse{dm, bb, gm, a};
  const std::array<Chord, 4> heavy{gm, eb, dm, a};
  const std::array<Chord, 4> run{dm, c, bb, a};
  const char* b1 = "D5:3 F5:3 A5:2 G5:4 F5:4 F5:3 D5:3 Bb4:2 C5:4 D5:4 G5:3 Bb5:3 A5:2 G5:4 D5:4 E5:6 C#5:2 A4:8";
  const char* b2 = "G4:8 Bb4:4 D5:4 Eb5:12 D5:4 D5:8 F5:4 A5:4 A5:12 C#5:4";
  const char* b3 =
      "A5:2 A5:2 G5:2 A5:2 F5:4 D5:4 G5:2 G5:2 F5:2 G5:2 E5:4 C5:4 F5:2 F5:2 E5:2 F5:2 D5:4 Bb4:4 "
      "E5:4 C#5:4 E5:4 A5:4";

  auto stabs = [&](int bar, const Chord& ch, const char* pattern) {
    for (float note : ch.notes) w.Steps(I::Brass, bar, pattern, note + 12, 0.8f);
  };
  auto drive = [&](int bar, const Chord& ch, bool stab) {
    w.Steps(I::Kick, bar, "X...X...X...X...", 60, 1.0f);
    w.Steps(I::Snare, bar, "....X.......X...", 60, 0.8f);
    w.Steps(I::Hat, bar, "xoxoxoxoxoxoxoxo", 60, 0.6f, 0.3f);
    w.BassLine(I::Bass, bar, ch, "RxRxRxOxRxRxFxOx", 0.8f);
    w.BassLine(I::SubBass, bar, ch, "R-------R-------", 0.6f);
    if (stab) stabs(bar, ch, "X.....X.....X...");
  };
  auto toms = [&](int bar) {
    w.Steps(I::Tom, bar, "X..x..X...x.X.x.", 45, 0.8f, -0.2f);
    w.Steps(I::Tom, bar, "...........x...x", 40, 0.8f, 0.2f);
  };
  for (int bar = 0; bar < 4; ++bar) {  // intro: toms over a low drone
    toms(bar);
    w.BassLine(I::SubBass, bar, dm, "R---------------", 0.7f);
    w.Hold(I::Strings, bar, 1, verse[static_cast<size_t>(bar)], 0.8f);
  }
  w.Steps(I::Crash, 4, "X...............");
  for (int bar = 4; bar < 20; ++bar) drive(bar, verse[static_cast<size_t>(bar % 4)], bar < 12);
  for (int bar = 12; bar < 20; ++bar) w.Hold(I::Strings, bar, 1, verse[static_cast<size_t>(bar % 4)], 0.8f, 12);
  w.Line(I::Lead, 12, b1, 0.8f);
  w.Line(I::Lead, 16, b1, 0.8f, 0, 12);
  w.Echoed(I::Bell, 16, b1, 0.35f, 0.3f);
  for (int bar = 20; bar < 28; ++bar) {  // half time: heavy, the tune on the brass
    const Chord& ch = heavy[static_cast<size_t>(bar % 4)];
    w.Steps(I::Kick, bar, "X.......X.x.....", 60, 1.0f);
    w.Steps(I::Snare, bar, "........X.......", 60, 0.9f);
    w.Steps(I::Hat, bar, "x.x.x.x.x.x.x.x.", 60, 0.5f);
    w.BassLine(I::Bass, bar, ch, "R-------R---F---", 0.8f);
    w.BassLine(I::SubBass, bar, ch, "R---------------", 0.6f);
    w.Hold(I::Strings, bar, 1, ch, 0.9f);
    if (bar % 4 == 3) toms(bar);
  }
  w.Line(I::Brass, 20, b2, 0.9f);
  w.Line(I::Brass, 24, b2, 0.9f, 0, 12);
  w.Line(I::Lead, 24, b2, 0.5f);
  for (int bar = 28; bar < 36; ++bar) {  // the chase: a sixteenth arpeggio under a quick tune
    const Chord& ch = run[static_cast<size_t>(bar % 4)];
    drive(bar, ch, false);
    w.Arpeggio(I::Pluck, bar, 1, ch, {0, 1, 2, 1}, 1, 0.45f, 12);
    w.Steps(I::OpenHat, bar, "..x...x...x...x.", 60, 0.4f, -0.3f);
  }
  w.Line(I::Lead, 28, b3, 0.85f);
  w.Echoed(I::Bell, 32, b3, 0.7f, 0.3f, 12);
  for (int bar = 36; bar < 40; ++bar) {  // break: toms and strings climbing back in
    toms(bar);
    w.BassLine(I::SubBass, bar, verse[static_cast<size_t>(bar % 4)], "R-------R-------", 0.7f);
    w.Hold(I::Strings, bar, 1, verse[static_cast<size_t>(bar % 4)], 1.0f, 12);
  }
  w.Steps(I::Snare, 39, "xxxxxxxxXXXXXXXX", 60, 0.5f);
  w.Steps(I::Crash, 40, "X...............");
  for (int bar = 40; bar < 48; ++bar) drive(bar, verse[static_cast<size_t>(bar % 4)], true);
  w.Echoed(I::Bell, 40, b1, 0.8f, 0.3f, 12);
  w.Line(I::Lead, 44, b1, 0.7f);
  for (int bar = 48; bar < 56; ++bar) {  // last stand: the brass tune over the full drive
    const Chord& ch = heavy[static_cast<size_t>(bar % 4)];
    drive(bar, ch, false);
    w.Hold(I::Strings, bar, 1, ch, 0.8f, 12);
  }
  w.Line(I::Brass, 48, b2, 0.9f, 0, 12);
  w.Line(I::Lead, 52, b2, 0.7f, 0, 12);
  w.Line(I::Brass, 52, b2, 0.8f);
  toms(55);
}

// A theme's score as `write` writes it, at its meter, varied by its own seed.
MusicScore Written(const ThemeMeter& meter, uint32_t seed, void (*write)(MusicWriter&)) {
  MusicScore score(meter.lengthSeconds());
  MusicWriter w(score, meter.tempo, seed);
  write(w);
  return score;
}

}  // namespace

const MusicScore& ThemeScore(Theme theme) {
  // Never destroyed: the sound worker may still be reading one while the process exits.
  static const MusicScore& home = *new MusicScore(Written(kHomeMeter, 0x484f4d45u, Home));
  static const MusicScore& play = *new MusicScore(Written(kPlayMeter, 0x504c4159u, Play));
  static const MusicScore& boss = *new MusicScore(Written(kBossMeter, 0x424f5353u, Boss));
  switch (theme) {
    case Theme::Home:
      return home;
    case Theme::Play:
      return play;
    case Theme::Boss:
      return boss;
  }
  return home;
}

}  // namespace game
