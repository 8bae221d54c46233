/*
 * Plays the records once per frame and sweeps out the dead ones afterwards. PlayAll moves each
 * record that no sequence plays to its new elapsed time; a sequence in turn moves its own tweens
 * through PlayItem. A record ends either in Finish, which runs its last callbacks, or in Drop,
 * which runs none. Both only clear `alive`, so code further up the stack can still use the record
 * and must check that flag after any callback.
 */
#include "engine/tween/TweenManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"

namespace engine {

namespace {

// Marks the manager busy while records are played, so none is removed under a callback.
class PlayingScope {
 public:
  // A depth rather than a flag, because a Kill made from a callback nests inside Update and its
  // end must not mark the manager idle.
  explicit PlayingScope(int& depth) : _depth(depth) { ++_depth; }
  ~PlayingScope() { --_depth; }
  PlayingScope(const PlayingScope&) = delete;
  PlayingScope& operator=(const PlayingScope&) = delete;

 private:
  int& _depth;
};

// A callback that throws is logged; the frame goes on.
void Run(const std::function<void()>& callback) {
  try {
    callback();
  } catch (const std::exception& e) {
    spdlog::error("A tween callback stopped on an error: {}", e.what());
  } catch (...) {
    spdlog::error("A tween callback stopped on an unknown error");
  }
}

// One-shot callbacks leave their slot before they run, so whatever they hold is released with
// them.
void RunOnce(std::function<void()>& slot) {
  auto callback = std::move(slot);
  slot = nullptr;
  if (callback) Run(callback);
}

// The callback may replace itself while it runs; a replacement wins.
void RunEach(std::function<void()>& slot) {
  if (!slot) return;
  // Runs from a local, because OnUpdate called inside the callback would otherwise overwrite the
  // function being executed.
  auto callback = std::move(slot);
  slot = nullptr;
  Run(callback);
  if (!slot) slot = std::move(callback);
}

}  // namespace

TweenRecord& TweenManager::Add(TweenKind kind, Object* target) {
  auto record = std::make_unique<TweenRecord>();
  record->id = _nextId++;
  record->kind = kind;
  record->createdFrame = Time::frameCount();
  if (target) {
    // Tells a target that was destroyed later, whose Ref is null by then, from a tween that never
    // had an owner.
    record->hasTarget = true;
    record->target = target;
  }
  _records.push_back(std::move(record));
  return *_records.back();
}

TweenRecord* TweenManager::Find(uint64_t id) {
  // Binary search, which relies on the ids being sorted. Id 0 is never found, as numbering starts
  // at 1, and a dead record is found until it is swept.
  const auto it = std::lower_bound(_records.begin(), _records.end(), id,
                                   [](const auto& r, uint64_t value) { return r->id < value; });
  return it != _records.end() && (*it)->id == id ? it->get() : nullptr;
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(std::count_if(_records.begin(), _records.end(), [](const auto& r) { return r->alive; }));
}

void TweenManager::Update(float deltaSeconds) {
  {
    PlayingScope playing(_playing);
    PlayAll(deltaSeconds);
  }
  // Comes after the scope has closed, when the callbacks of this pass have returned. It also
  // removes what Kill or Clear only marked.
  std::erase_if(_records, [](const auto& r) { return !r->alive; });
}

void TweenManager::PlayAll(float deltaSeconds) {
  const uint64_t frame = Time::frameCount();
  // Records added by callbacks land past `count`; they are from this frame and wait anyway.
  const size_t count = _records.size();
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& r = *_records[i];
    // Tweens inside a sequence are skipped because the sequence sets their time; advancing them
    // here too would play them twice.
    if (!r.alive || r.sequenceId != 0 || r.createdFrame >= frame) continue;
    if (r.TargetGone()) {
      Drop(r);
      continue;
    }
    Goto(r, r.elapsedSeconds + static_cast<double>(deltaSeconds));
  }
}

void TweenManager::Clear() {
  // Freeing the records now would destroy the one whose callback is calling, so they are only
  // marked.
  if (_playing > 0) {
    for (auto& r : _records) r->alive = false;
    return;
  }
  _records.clear();
}

void TweenManager::Goto(TweenRecord& record, double elapsedSeconds) {
  if (record.IsSequence()) {
    GotoSequence(record, elapsedSeconds);
  } else {
    GotoTween(record, elapsedSeconds);
  }
}

void TweenManager::GotoTween(TweenRecord& tween, double elapsedSeconds) {
  tween.elapsedSeconds = elapsedSeconds;
  const double active = elapsedSeconds - static_cast<double>(tween.delaySeconds);
  // Still waiting: with a delay of 0.5 and 0.3 elapsed, `active` is -0.2. Start comes after this
  // test, so the start value is read when the delay is over.
  if (active + kTweenTimeEpsilon < 0) return;
  if (!tween.started) tween.Start();
  const double total = tween.TotalSeconds();
  // A zero duration finishes even when looping forever, which also keeps ApplyAt from dividing by
  // zero. An endless tween has a total of -1 and is excluded by `total >= 0`.
  if (tween.durationSeconds <= 0 || (total >= 0 && elapsedSeconds + kTweenTimeEpsilon >= total)) {
    Finish(tween);
    return;
  }
  tween.ApplyAt(active);
  RunEach(tween.onUpdate);
}

void TweenManager::GotoSequence(TweenRecord& sequence, double elapsedSeconds) {
  sequence.elapsedSeconds = elapsedSeconds;
  const double active = elapsedSeconds - static_cast<double>(sequence.delaySeconds);
  if (active + kTweenTimeEpsilon < 0) return;
  sequence.started = true;  // from here on the timeline is fixed
  // Items are sorted by time, so the first one still ahead ends the loop. With a 1 s tween at 0
  // and a callback at 1, time 0.5 moves the tween and stops at the callback; time 1.02 finishes
  // the tween, then runs the callback. A long frame thus passes several items in timeline order.
  for (size_t i = 0; i < sequence.items.size(); ++i) {
    if (sequence.items[i].done) continue;
    if (active + kTweenTimeEpsilon < sequence.items[i].atSeconds) break;
    if (!PlayItem(sequence, i, active)) return;
  }
  if (active + kTweenTimeEpsilon < sequence.timelineSeconds) {
    RunEach(sequence.onUpdate);
    return;
  }
  // A tween whose length changed after it was added may still run; it ends with the sequence.
  for (auto& item : sequence.items)
    if (auto* child = item.tweenId ? Find(item.tweenId) : nullptr; child && child->alive) Drop(*child);
  Finish(sequence);
}

bool TweenManager::PlayItem(TweenRecord& sequence, size_t index, double activeSeconds) {
  // The reference stays valid during callbacks: the sequence has started, so EditableSequence
  // refuses to add items.
  SequenceItem& item = sequence.items[index];
  if (item.tweenId == 0) {
    // Set before the callback runs, so that a callback which completes its own sequence does not
    // run a second time.
    item.done = true;
    RunOnce(item.callback);
  } else if (TweenRecord* child = Find(item.tweenId); !child || !child->alive) {
    item.done = true;
  } else if (child->TargetGone()) {
    Drop(*child);
    item.done = true;
  } else {
    // The child's clock starts at its place: at 1.5 s, a tween placed at 1 s is moved to 0.5 s.
    // Its item stays open while it is alive, so the next frame comes back to it.
    Goto(*child, activeSeconds - item.atSeconds);
    item.done = !child->alive;
  }
  // The item's callbacks may have killed or completed the sequence, or destroyed its target.
  if (!sequence.alive) return false;
  if (sequence.TargetGone()) {
    Drop(sequence);
    return false;
  }
  return true;
}

void TweenManager::Finish(TweenRecord& record) {
  if (!record.IsSequence()) record.ApplyEnd();
  RunEach(record.onUpdate);
  // The update callback may have killed or completed this record; going on would run OnComplete
  // after a kill, or a second time.
  if (!record.alive) return;
  // Cleared before OnComplete, so a Kill made from inside it finds nothing left to stop.
  record.alive = false;
  RunOnce(record.onComplete);
}

void TweenManager::Complete(TweenRecord& record) {
  if (record.IsSequence()) {
    // Going to the total time plays the remaining items in order and then finishes the sequence.
    GotoSequence(record, record.TotalSeconds());
    return;
  }
  // ApplyEnd writes `from` or `to`, which are set only by Start.
  if (!record.started) record.Start();
  Finish(record);
}

void TweenManager::Drop(TweenRecord& record) {
  record.alive = false;
  // Children are looked up by id because a finished one may have been swept in an earlier frame
  // while its item remains.
  for (auto& item : record.items)
    if (auto* child = item.tweenId ? Find(item.tweenId) : nullptr; child && child->alive) Drop(*child);
}

bool TweenManager::Kill(uint64_t id, bool complete) {
  TweenRecord* record = Find(id);
  if (!record || !record->alive) return false;
  // Completing runs callbacks that may call Clear; with the scope held, Clear only marks records
  // and `record` stays valid.
  PlayingScope playing(_playing);
  // With its target gone there is nothing to write to, so the record is dropped even when
  // completion was asked for.
  if (complete && !record->TargetGone()) {
    Complete(*record);
  } else {
    Drop(*record);
  }
  return true;
}

int TweenManager::KillTweens(const Object* target, bool complete) {
  // Without this, null would match the records whose target has been destroyed.
  if (!target) return 0;
  // Completing runs callbacks that may add records, so the matches are taken first.
  std::vector<uint64_t> ids;
  for (const auto& r : _records)
    if (r->alive && r->hasTarget && r->target.get() == target) ids.push_back(r->id);
  for (uint64_t id : ids) Kill(id, complete);
  return static_cast<int>(ids.size());
}

TweenRecord* TweenManager::EditableSequence(uint64_t sequenceId) {
  TweenRecord* s = Find(sequenceId);
  if (!s || !s->alive || !s->IsSequence()) return nullptr;
  if (s->started || s->elapsedSeconds > 0) {
    spdlog::warn("Sequence {}: built after it started to play; the change is ignored", sequenceId);
    return nullptr;
  }
  return s;
}

void TweenManager::Insert(TweenRecord& sequence, SequenceItem item) {
  auto& items = sequence.items;
  // Finds the first strictly later item, so one added at an equal time goes behind those already
  // there.
  const auto at = std::upper_bound(items.begin(), items.end(), item.atSeconds,
                                   [](double t, const SequenceItem& i) { return t < i.atSeconds; });
  items.insert(at, std::move(item));
}

void TweenManager::AddToSequence(uint64_t sequenceId, uint64_t tweenId, std::optional<double> atSeconds, bool join) {
  TweenRecord* s = EditableSequence(sequenceId);
  if (!s) return;
  TweenRecord* t = Find(tweenId);
  if (!t || !t->alive || t->IsSequence() || t->sequenceId != 0 || t->started || t->elapsedSeconds > 0) {
    spdlog::warn("Sequence {}: tween {} is not a fresh tween of its own; it is not added", sequenceId, tweenId);
    return;
  }
  if (t->loops < 0) {
    spdlog::warn("Sequence {}: tween {} loops forever; in a sequence it plays once", sequenceId, tweenId);
    t->loops = 1;
  }
  // Append a 2 s tween, join one of 0.5 s, add an interval of 1 s and append again: the starts are
  // 0, 0 and 3. Join reuses the last tween's start, while an append takes the timeline's end.
  const double start = std::max(0.0, atSeconds ? *atSeconds : join ? s->lastStartSeconds : s->timelineSeconds);
  // From here PlayAll leaves the tween alone and its handle refuses a new delay or loop count,
  // which would upset the length added below.
  t->sequenceId = sequenceId;
  s->lastStartSeconds = start;
  s->timelineSeconds = std::max(s->timelineSeconds, start + t->TotalSeconds());
  Insert(*s, {start, tweenId, {}, false});
}

void TweenManager::AddCallback(uint64_t sequenceId, std::optional<double> atSeconds, std::function<void()> callback) {
  TweenRecord* s = EditableSequence(sequenceId);
  if (!s || !callback) return;
  const double at = std::max(0.0, atSeconds ? *atSeconds : s->timelineSeconds);
  // A callback placed past the end extends the timeline: at 5 on a 2 s timeline, it ends at 5. The
  // last start is left alone, so Join still pairs with the last tween.
  s->timelineSeconds = std::max(s->timelineSeconds, at);
  Insert(*s, {at, 0, std::move(callback), false});
}

void TweenManager::AddInterval(uint64_t sequenceId, double seconds) {
  if (TweenRecord* s = EditableSequence(sequenceId)) s->timelineSeconds += std::max(0.0, seconds);
}

}  // namespace engine
