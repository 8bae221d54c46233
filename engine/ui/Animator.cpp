/*
 * Plays fade and scale clips on a UI object as it moves between named states. Changes to
 * parameters, states or transitions clear _settled, which makes the next Update look for a
 * transition; Update then advances the current clip, even one entered in that same call. Enter
 * resets the clip state, Apply writes its values and Finish carries out its end action.
 */
#include "engine/ui/Animator.h"

#include <spdlog/spdlog.h>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

// The first state is entered right here, so its clip's starting values are written before any
// Update.
void Animator::AddState(std::string name, std::optional<AnimatorClip> clip) {
  _states.push_back({std::move(name), std::move(clip)});
  _settled = false;
  if (_states.size() == 1) Enter(_states.front());
}

void Animator::AddTransition(std::string from, std::string to, Condition when) {
  _transitions.push_back({std::move(from), std::move(to), std::move(when)});
  _settled = false;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

const Animator::State* Animator::FindState(const std::string& name) const {
  for (const State& s : _states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(const std::string& state) {
  if (const State* s = FindState(state)) {
    Enter(*s);
  } else {
    spdlog::error("Animator on {}: no state named \"{}\"", gameObject().name, state);
  }
}

bool Animator::Holds(const Condition& c) const {
  switch (c.kind) {
    case Condition::Kind::IfTrue:
      return GetBool(c.parameter);
    case Condition::Kind::IfFalse:
      return !GetBool(c.parameter);
    case Condition::Kind::Trigger:
      return _triggers.contains(c.parameter);
  }
  return false;
}

// Transitions from any state come first; a transition into the current state only uses up
// its trigger.
bool Animator::TakeTransition(bool fromAnyState) {
  for (const Transition& t : _transitions) {
    const bool fromHere = fromAnyState ? t.from == kAnyState : t.from == _current;
    if (!fromHere || !Holds(t.when)) continue;
    if (t.when.kind == Condition::Kind::Trigger) {
      // Erased before the target is looked up, so one trigger can't satisfy a second transition.
      _triggers.erase(t.when.parameter);
      _settled = false;
    }
    if (t.to == _current) continue;
    if (const State* s = FindState(t.to)) {
      Enter(*s);
      return true;
    }
  }
  return false;
}

void Animator::Update() {
  if (!_settled) {
    // Set before the search because Enter or a used trigger clears it again, which makes the next
    // Update check once more.
    _settled = true;
    if (!TakeTransition(true)) TakeTransition(false);
  }
  if (!_clip || _clipDone) return;
  _clipTime += Time::deltaTime();
  const float duration = _clip->durationSeconds;
  Apply(duration > 0 ? Clamp01(_clipTime / duration) : 1.0f);
  if (_clipTime >= duration) Finish();
}

// Writes the first values at once rather than waiting for Update. A clip of zero length jumps to
// its end values and finishes here.
void Animator::Enter(const State& state) {
  _current = state.name;
  _settled = false;
  _clip = state.clip;
  _clipTime = 0;
  _clipDone = !_clip;
  if (!_clip) return;
  Apply(_clip->durationSeconds > 0 ? 0.0f : 1.0f);
  if (_clip->durationSeconds <= 0) Finish();
}

// Each pair needs both ends set, or that property is left alone. For a scale from 0.8 to 1, t =
// 0.2 gives 0.84 on x and y.
void Animator::Apply(float t) {
  if (_clip->alphaFrom && _clip->alphaTo)
    if (CanvasGroup* g = Group()) g->alpha(Lerp(*_clip->alphaFrom, *_clip->alphaTo, t));
  if (_clip->scaleFrom && _clip->scaleTo) {
    const float s = Lerp(*_clip->scaleFrom, *_clip->scaleTo, t);
    gameObject().localScale = {s, s, gameObject().localScale.z};
  }
}

void Animator::Finish() {
  _clipDone = true;
  switch (_clip->atEnd) {
    case AnimatorClip::AtEnd::Nothing:
      return;
    case AnimatorClip::AtEnd::DeactivateSelf:
      gameObject().SetActive(false);
      return;
    case AnimatorClip::AtEnd::DeactivateChildren:
      // Walks a copy, so a change to the child list during SetActive can't upset the loop.
      for (Object* child : std::vector<Object*>(gameObject().children())) child->SetActive(false);
      return;
  }
}

// Creates the group on first need, so objects whose clips don't fade aren't given one here.
CanvasGroup* Animator::Group() {
  if (CanvasGroup* g = gameObject().GetComponent<CanvasGroup>()) return g;
  return gameObject().AddComponent<CanvasGroup>();
}

}  // namespace engine
