// Frame work of the native game, for bench/web.sh to set beside the browser's: loaded with
// LD_PRELOAD into a windowed run, it notes on the main thread each time the frame loop goes to
// sleep until its next frame and each time it wakes, and at exit writes the time between a
// wake and the next sleep (one frame's work), in microseconds, one a line, to the file named
// by SPLINTER_FRAME_TIMES.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFrames = 1 << 20 };
static float work[kMaxFrames];
static long frames;
static double woke = -1;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static void Asleep(void) {
  if (gettid() == getpid() && woke >= 0 && frames < kMaxFrames) work[frames++] = (float)(Now() - woke);
}
static void Awake(void) {
  if (gettid() == getpid()) woke = Now();
}

// The C++ library sleeps through one or the other, depending on its version.
int nanosleep(const struct timespec* wait, struct timespec* left) {
  static int (*real)(const struct timespec*, struct timespec*);
  if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
  Asleep();
  const int result = real(wait, left);
  Awake();
  return result;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* wait, struct timespec* left) {
  static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
  if (!real) real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
  Asleep();
  const int result = real(clock, flags, wait, left);
  Awake();
  return result;
}

__attribute__((destructor)) static void Write(void) {
  const char* path = getenv("SPLINTER_FRAME_TIMES");
  FILE* out = path ? fopen(path, "w") : NULL;
  if (!out) return;
  for (long i = 0; i < frames; ++i) fprintf(out, "%.1f\n", work[i]);
  fclose(out);
}
