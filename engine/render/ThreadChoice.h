// How many threads draw each frame, chosen from how long frames actually took: the free
// cores can be a poor guess on a busy machine, where threads that lose their core for a moment
// hold up the frame. Drawing starts on the caller alone; frames drawn on the free cores are
// timed against frames drawn on one, and the threads are used only while their frames come out
// clearly faster (at most kClearGain of one thread's), so timing noise on a loaded machine never
// tips the choice to them. The other kind is tried now and then so the choice follows the
// machine: kTryEvery frames after a change, and half as often after each try that loses again
// (down to one in kMostBetweenTries), as a try of the slower kind costs its frame.
#pragma once

namespace engine {

class ThreadChoice {
 public:
  static constexpr int kTryEvery = 8;
  static constexpr int kMostBetweenTries = 256;
  static constexpr double kClearGain = 0.9;

  // `free`: the threads the machine has room for now. Returns the threads to draw this frame.
  int Next(int free);
  // The frame drawn on `threads` took `ms`, from its first draw to its last.
  void Took(int threads, double ms);

 private:
  // Running means of the frames of each kind; 0 until one is timed.
  double _manyMs = 0, _oneMs = 0;
  int _between = kTryEvery;  // frames from one try to the next
  int _untilTry = kTryEvery;
  bool _trying = false;  // this frame tries the slower kind
  bool ManyWin(double manyMs, double oneMs) const { return manyMs < kClearGain * oneMs; }
};

}  // namespace engine
