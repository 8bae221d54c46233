// A headless engine with helpers to build small UI trees and tap them.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/FakePainter.h"
#include "tests/support/EngineFixture.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
inline std::ostream& operator<<(std::ostream& os, const Vec2& v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

namespace testing_support {

inline bool Near(const engine::Rect& a, const engine::Rect& b, float eps = 0.01f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.w - b.w) < eps &&
         std::abs(a.h - b.h) < eps;
}

class UiTest : public EngineTest {
 public:
  // A fresh engine, for tables of cases that each need a clean scene.
  void Restart() {
    TearDown();
    SetUp();
  }
  engine::Object* MakeCanvas(std::string name = "Canvas", int sortingOrder = 0) {
    engine::Object* o = engine::CreateObject(std::move(name));
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return o;
  }
  // A fixed-size rectangle at `place` inside its parent's rectangle, pivot at its centre.
  engine::Object* MakeRect(std::string name, engine::Object* parent, engine::Rect place) {
    engine::Object* o = engine::CreateObject(std::move(name), parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchor({0, 0});
    rt->sizeDelta = {place.w, place.h};
    rt->anchoredPosition(place.Center());
    return o;
  }
  engine::Button* MakeButton(std::string name, engine::Object* parent, engine::Rect screen) {
    engine::Object* o = MakeRect(std::move(name), parent, screen);
    o->AddComponent<engine::Image>("Sprites/UI/button");
    return o->AddComponent<engine::Button>();
  }
  // Injected for the next frame.
  void Down(engine::Vec2 at) { eng->input().InjectPointerDown(at); }
  void Up(engine::Vec2 at) { eng->input().InjectPointerUp(at); }
  void Tap(engine::Vec2 at) {
    Down(at);
    Frames(1);
    Up(at);
    Frames(1);
  }
  FakePainter Draw(float pixelScale = 2) {
    FakePainter painter(pixelScale);
    eng->events().Draw(world(), painter);
    return painter;
  }
};

}  // namespace testing_support
