// World matrices of the parents of bodies, kept through one pass over the bodies. No component
// code runs during a pass, so a parent's world matrix changes only when the pass itself moves
// an object above it; the pass forgets those then (Forget). Exactly what LocalToWorld gives.
#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class ParentFrames {
 public:
  struct Frame {
    const Object* parent = nullptr;
    Affine world;
    bool inverted = false;
    Affine inverse;  // with `degrees`, once asked for
    float degrees = 0;
  };

  // The object's world matrix, made from its parent's kept one.
  Affine WorldOf(const Object& object) {
    const Object* parent = object.parent();
    return parent ? Of(*parent).world * object.LocalMatrix() : object.LocalMatrix();
  }
  const Affine& WorldOfParent(const Object& parent) { return Of(parent).world; }
  // The parent's world matrix, its inverse and its world turn in degrees.
  const Frame& Inverted(const Object& parent) {
    Frame& frame = Of(parent);
    if (!frame.inverted) {
      frame.inverse = frame.world.Inverse();
      frame.degrees = frame.world.RotationDegrees();
      frame.inverted = true;
    }
    return frame;
  }
  // A new pass: nothing kept.
  void Clear() { _count = 0; }
  // `moved` was moved: the kept frames of it and of what hangs below it go.
  void Forget(const Object& moved) {
    size_t kept = 0;
    for (size_t i = 0; i < _count; ++i)
      if (_frames[i].parent != &moved && !_frames[i].parent->IsChildOf(&moved)) _frames[kept++] = _frames[i];
    _count = kept;
  }

 private:
  // Bodies share few parents (the log, the knife's spawn point, the scene root's pickups).
  Frame& Of(const Object& parent) {
    for (size_t i = 0; i < _count; ++i)
      if (_frames[i].parent == &parent) return _frames[i];
    const Affine world = WorldOf(parent);  // keeps the parent's own parent too
    Frame& frame = _frames[_count < _frames.size() ? _count++ : _frames.size() - 1];
    frame = Frame{};
    frame.parent = &parent;
    frame.world = world;
    return frame;
  }

  std::array<Frame, 8> _frames;
  size_t _count = 0;
};

}  // namespace engine
