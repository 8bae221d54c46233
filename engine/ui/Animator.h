// A small state machine for UI objects: named states, each with an optional clip played on
// entry, and transitions taken when a bool parameter has a value or a trigger is set. The
// first state added is the default. Transitions are checked once per Update; a trigger stays
// set until a transition uses it.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/AnimatorClip.h"

namespace engine {

class CanvasGroup;

class Animator : public Component {
 public:
  // A transition from this "state" can leave any state.
  static constexpr const char* kAnyState = "";

  struct Condition {
    enum class Kind { IfTrue, IfFalse, Trigger };
    Kind kind;
    std::string parameter;
    static Condition IfTrue(std::string p) { return {Kind::IfTrue, std::move(p)}; }
    static Condition IfFalse(std::string p) { return {Kind::IfFalse, std::move(p)}; }
    static Condition OnTrigger(std::string p) { return {Kind::Trigger, std::move(p)}; }
  };

  void AddState(std::string name, std::optional<AnimatorClip> clip = std::nullopt);
  void AddTransition(std::string from, std::string to, Condition when);

  void SetBool(const std::string& name, bool value) {
    _bools[name] = value;
    _settled = false;
  }
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name) {
    _triggers[name] = true;
    _settled = false;
  }
  void ResetTrigger(const std::string& name) {
    _triggers.erase(name);
    _settled = false;
  }

  const std::string& currentState() const { return _current; }
  bool IsInState(const std::string& name) const { return _current == name; }
  // Enters a state at once, playing its clip from the start.
  void Play(const std::string& state);
  // The current clip has played to its end (true when the state has none).
  bool clipFinished() const { return _clipDone; }

  void Update() override;

 private:
  struct State {
    std::string name;
    std::optional<AnimatorClip> clip;
  };
  struct Transition {
    std::string from, to;
    Condition when;
  };
  const State* FindState(const std::string& name) const;
  bool Holds(const Condition& c) const;
  bool TakeTransition(bool fromAnyState);
  void Enter(const State& state);
  void Apply(float t);
  void Finish();
  CanvasGroup* Group();

  std::vector<State> _states;
  std::vector<Transition> _transitions;
  std::map<std::string, bool> _bools;
  std::map<std::string, bool> _triggers;
  std::string _current;
  std::optional<AnimatorClip> _clip;
  float _clipTime = 0;
  bool _clipDone = true;
  // The transitions were checked and none was taken, nor a trigger used up, since the last
  // change to the parameters, the states, the transitions or the current state: checking again
  // would find the same, so Update skips it.
  bool _settled = false;
};

}  // namespace engine
