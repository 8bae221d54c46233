// Checks the browser toolchain's stand-ins for the standard library parts its libc++ lacks and
// for spdlog:
// built for the browser only (by scripts/web) and run under node by tools/web/web_test.py.
// Prints "N passed, N failed".
#include <spdlog/spdlog.h>

#include <bit>
#include <charconv>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/platform/BackgroundTask.h"

namespace {

// Only Check changes these two counts. main prints them and takes its exit status from failed.
int passed = 0;
int failed = 0;

// A failed check is counted and printed but stops nothing, so one run lists every failure.
void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAIL %s\n", what.c_str());
  }
}

// With no precision given, to_chars writes the shortest digits that read back as the same double.
// It writes no terminator, so the string is cut at end. Values too long for 64 characters, such as
// 1e300 in fixed form, come back as "error".
std::string Fixed(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : "error";
}

std::string Scientific(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return ec == std::errc() ? std::string(buffer, end) : "error";
}

void CheckCharconv() {
  // Scientific form has at least two exponent digits, so 0.1 reads 1e-01. Fixed form never falls
  // back to an exponent, even at 1e15.
  const struct {
    double value;
    const char* fixed;
    const char* scientific;
  } cases[] = {{1800000000, "1800000000", "1.8e+09"},
               {0.1, "0.1", "1e-01"},
               {-2.5, "-2.5", "-2.5e+00"},
               {0, "0", "0e+00"},
               {1e-5, "0.00001", "1e-05"},
               {1e15, "1000000000000000", "1e+15"},
               {123.456, "123.456", "1.23456e+02"}};
  for (const auto& c : cases) {
    Check(Fixed(c.value) == c.fixed, "fixed " + Fixed(c.value) + " for " + c.fixed);
    Check(Scientific(c.value) == c.scientific, "scientific " + Scientific(c.value) + " for " + c.scientific);
  }
  // Shortest digits that still read back exactly.
  const double third = 1.0 / 3.0;
  // from_chars leaves its target alone when it fails, so a failed read leaves 0 here and cannot
  // pass for one third.
  double back = 0;
  const std::string text = Fixed(third);
  std::from_chars(text.data(), text.data() + text.size(), back);
  // 0.3333333333333333 is a zero, a point and sixteen threes: 18 characters, 17 of them digits.
  Check(back == third && text.size() == 18, "one third round-trips in 17 digits: " + text);
  char tiny[4];
  // 123456 needs six characters and the buffer holds four.
  Check(std::to_chars(tiny, tiny + sizeof tiny, 123456.0, std::chars_format::fixed).ec == std::errc::value_too_large,
        "a short buffer is reported");

  // used is how many characters belong to the number: 12.5px stops at the p, after 4. from_chars
  // takes neither a leading plus nor leading space, so those rows fail.
  const struct {
    const char* text;
    float value;
    size_t used;
    bool ok;
  } reads[] = {{"12.5px", 12.5f, 4, true}, {"-0.25", -0.25f, 5, true}, {"1e3 ", 1000.0f, 3, true}, {"+1", 0, 0, false},
               {" 1", 0, 0, false},        {"px", 0, 0, false},        {"", 0, 0, false}};
  for (const auto& r : reads) {
    float value = 0;
    const auto [end, ec] = std::from_chars(r.text, r.text + std::strlen(r.text), value);
    const bool ok = ec == std::errc();
    // For text that must be rejected only the error is compared; the value and used columns of
    // those rows are not looked at.
    Check(ok == r.ok && (!ok || (value == r.value && static_cast<size_t>(end - r.text) == r.used)),
          std::string("from_chars \"") + r.text + "\"");
  }
  float big = 0;
  const char* huge = "1e39";
  // The text is a well-formed number, but the largest float is about 3.4e38, so the error must
  // differ from the one for text that holds no number.
  Check(std::from_chars(huge, huge + 4, big).ec == std::errc::result_out_of_range, "1e39 is out of a float's range");
}

void CheckBitCast() {
  Check(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "1.0f is 0x3f800000 bit for bit");
  // The two zeros compare equal as floats, so only their bits tell them apart: the sign bit is set
  // in -0.
  Check(std::bit_cast<uint32_t>(-0.0f) != std::bit_cast<uint32_t>(0.0f), "-0 and +0 differ bit for bit");
  Check(std::bit_cast<float>(0x40490fdbu) == 3.14159274f, "0x40490fdb is pi as a float");
  // This one breaks the build instead of adding to the counts.
  static_assert(std::bit_cast<uint32_t>(2.0f) == 0x40000000u, "bit_cast works at compile time");
}

// The order matters: the token is taken before the stop and must see it afterwards, because it
// shares state with its source.
void CheckStopToken() {
  std::stop_source source;
  std::stop_token token = source.get_token();
  Check(token.stop_possible() && !token.stop_requested(), "a fresh source has not stopped");
  Check(source.request_stop(), "the first stop request counts");
  Check(!source.request_stop(), "a second stop request does not");
  Check(token.stop_requested(), "its tokens see the stop");
  // A default token has no source behind it, so nothing could ever ask it to stop.
  Check(!std::stop_token().stop_possible(), "a default token can never stop");
}

// runs carries over between the two blocks: 2 from the joined worker, then 3 from the queued one.
void CheckJthread() {
  int runs = 0;
  {
    std::jthread worker([&runs](int add) { runs += add; }, 2);
    Check(worker.joinable(), "a started jthread is joinable");
    worker.join();
    Check(runs == 2 && !worker.joinable(), "join runs the work once");
  }
  {
    // Declared before the jthread so that it is destroyed after it; the jthread's destructor still
    // has a running engine.
    engine::Runtime runtime;  // the queue belongs to the running engine
    std::jthread queued([&runs] { ++runs; });
    // Nothing has joined the jthread yet, so the count can reach 3 only if the drain itself runs
    // the work.
    engine::MainThread::Drain();
    Check(runs == 3, "the work runs from the main-thread queue");
  }
  // A jthread joins in its destructor, which must not run work the queue has already done.
  Check(runs == 3, "and only once, not again when the jthread goes");
}

void CheckStepwise() {
  engine::Runtime runtime;  // the queue belongs to the running engine
  int steps = 0;
  // The step returns true while more remain: calls 1, 2 and 3 do, and the fourth returns false and
  // ends the work.
  engine::BackgroundTask task = engine::BackgroundTask::Stepwise([&steps] { return ++steps < 4; });
  engine::MainThread::Drain();
  Check(steps == 1, "stepwise work takes one step each time the queue runs");
  engine::MainThread::Drain();
  Check(steps == 2, "and the next one the time after");
  // Two steps are done by now, so the join must take the third and fourth without waiting for
  // another drain.
  task.Join();
  Check(steps == 4, "a join takes the steps still to come");
  engine::MainThread::Drain();
  Check(steps == 4, "and none is taken after the last");
}

// A bare generator: it holds the coroutine's handle and has no destructor, so whoever calls Count
// must destroy the handle.
struct Steps {
  struct promise_type {
    int value = 0;
    Steps get_return_object() { return Steps{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    // Nothing in the body runs until the first resume.
    std::suspend_always initial_suspend() { return {}; }
    // Suspending at the end keeps the frame alive, so that done() can still be asked. Without it
    // the frame would free itself and the handle would dangle.
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int v) {
      value = v;
      return {};
    }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Steps Count() {
  for (int i = 1; i <= 3; ++i) co_yield i;
}

void CheckCoroutine() {
  Steps steps = Count();
  int sum = 0;
  // Each resume runs to the next co_yield, which leaves its number in the promise. The fourth
  // resume runs off the end, done() turns true, and the sum stays 1 + 2 + 3.
  for (steps.handle.resume(); !steps.handle.done(); steps.handle.resume()) sum += steps.handle.promise().value;
  steps.handle.destroy();
  Check(sum == 6, "a coroutine yields 1, 2, 3");
}

// The stand-in logger writes spdlog's lines and keeps to the least level set.
void CheckLog() {
  using spdlog::level::level_enum;
  const auto at = std::chrono::system_clock::from_time_t(1800000000) + std::chrono::milliseconds(7);
  const std::string line = spdlog::web::Line(spdlog::level::warn, "3 knives", at);
  // The bracket and a 19-character date and time fill the first 20 places; the remaining 25 run
  // from .007 to the newline, 45 in all. The milliseconds are padded to three digits. The date and
  // time digits are not compared.
  Check(line.size() == 45 && line[0] == '[' && line.substr(20) == ".007] [warning] 3 knives\n",
        "a line reads [date time.ms] [warning] text: " + line);
  // Both the long and the short spelling of a level are accepted, and an unknown name such as loud
  // gives off.
  const struct {
    const char* name;
    level_enum level;
  } names[] = {{"trace", level_enum::trace}, {"info", level_enum::info}, {"warning", level_enum::warn},
               {"warn", level_enum::warn},   {"error", level_enum::err}, {"err", level_enum::err},
               {"loud", level_enum::off}};
  for (const auto& n : names) Check(spdlog::level::from_str(n.name) == n.level, std::string("level ") + n.name);
  spdlog::set_level(spdlog::level::warn);
  Check(!spdlog::web::Logged(spdlog::level::info) && spdlog::web::Logged(spdlog::level::err),
        "below the least level nothing is written, above it is");
  // The level is shared by the whole process, so it is put back to info.
  spdlog::set_level(spdlog::level::info);
}

}  // namespace

int main() {
  CheckCharconv();
  CheckBitCast();
  CheckStopToken();
  CheckJthread();
  CheckStepwise();
  CheckCoroutine();
  CheckLog();
  std::printf("%d passed, %d failed\n", passed, failed);
  // A non-zero exit status tells the caller that a check failed without its reading the output.
  return failed == 0 ? 0 : 1;
}
