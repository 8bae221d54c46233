// How many threads draw each frame, chosen from how long frames actually took: the free
// cores can be a poor guess on a busy machine, where threads that lose their core for a moment
// hold up the frame. Frames drawn on the free cores are timed against frames drawn on the
// caller alone; the faster kind is used, and the other is tried one frame in kTryEvery so the
// choice follows the machine.
#pragma once

namespace engine {

class ThreadChoice {
 public:
  static constexpr int kTryEvery = 8;

  // `free`: the threads the machine has room for now. Returns the threads to draw this frame.
  int Next(int free);
  // The frame drawn on `threads` took `ms`, from its first draw to its last.
  void Took(int threads, double ms);

 private:
  // Running means of the frames of each kind; 0 until one is timed.
  double _manyMs = 0, _oneMs = 0;
  unsigned _frame = 0;
};

}  // namespace engine
