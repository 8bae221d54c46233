// The one instance of a subsystem that its static front doors reach (Input, Camera::main,
// AudioSource, colliders, tweens). The engine installs each subsystem it owns for the
// subsystem's life; with none installed the front doors degrade (read empty, skip the call).
#pragma once

namespace engine {

template <class T>
class Installed {
 public:
  static T* Current() { return _current; }
  // Engine only: `instance` (nullptr: none) is what Current() returns from now on.
  static void Install(T* instance) { _current = instance; }

 private:
  static inline T* _current = nullptr;
};

}  // namespace engine
