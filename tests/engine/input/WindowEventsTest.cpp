/*
 * Feeds hand-made SDL events to an input system configured as windowed and checks what it reports
 * after a poll. The helpers fill in an event and push it on SDL's queue; nothing is read until
 * Poll, so events pushed before one Poll are handled together. Key and pointer state is then asked
 * of the input system, while quitting and pausing are read from the engine, which Poll reaches
 * through its runtime. The controller test takes a longer way, through a virtual joystick whose
 * changes SDL itself turns into events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A windowed input system fed with SDL events pushed by hand; only SDL's event queue runs, so
// no display is needed.
class WindowEventsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // SDL's queue belongs to the whole process, so events left over from an earlier test would
    // otherwise turn up in this one's first poll.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EngineConfig config;
    config.headless = false;
    // The input system is handed the viewport's address, so the viewport has to live at least as
    // long; it is declared first and therefore destroyed last.
    windowed = std::make_unique<InputSystem>(config, &viewport);
  }
  void TearDown() override {
    // Goes first, while SDL's event subsystem and the base fixture's engine are still up.
    windowed.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EngineTest::TearDown();
  }
  // SDL copies the event into its queue, so a local one will do. It returns 1 when the event is
  // queued, 0 when a filter dropped it and a negative number on error.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Positions are in pixels. `which` names the mouse: SDL_TOUCH_MOUSEID there marks a mouse event
  // that SDL made from a touch.
  void MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // Touch positions are fractions from 0 to 1, not pixels, and `id` ties a finger's release to its
  // press.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    Push(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  void App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
  }
  void Poll() { windowed->Poll(eng->runtime()); }

  Viewport viewport = Viewport::Fit({450, 800}, {900, 1600});  // twice the pixels, as on HiDPI
  std::unique_ptr<InputSystem> windowed;
};

TEST_F(WindowEventsTest, MouseButtonsArriveInLogicalPoints) {
  MouseButton(SDL_MOUSEBUTTONDOWN, 400, 1200);
  Poll();
  EXPECT_TRUE(windowed->ButtonDown(0));
  // Two pixels make one point here: 400 / 2 = 200 and 1200 / 2 = 600.
  EXPECT_EQ(windowed->pointerPosition(), (Vec2{200, 600})) << "through the viewport";
  MouseButton(SDL_MOUSEBUTTONUP, 402, 1204);
  Poll();
  EXPECT_TRUE(windowed->ButtonUp(0));
  EXPECT_FALSE(windowed->ButtonHeld(0));
}

TEST_F(WindowEventsTest, TheFirstFingerIsThePrimaryPointerAndTouchMiceAreSkipped) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                        // a second finger
  Poll();
  ASSERT_EQ(windowed->pointerEvents().size(), 1u);
  // 0.5 of 450 is 225 and 0.25 of 800 is 200. Finger 8 went down later in the same poll and did
  // not move the pointer.
  EXPECT_EQ(windowed->pointerPosition(), (Vec2{225, 200})) << "fractions of the screen without a window";
  Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  Poll();
  EXPECT_TRUE(windowed->ButtonHeld(0)) << "the second finger lifting does not release the first";
  Finger(SDL_FINGERUP, 7, 0.5f, 0.3f);
  Poll();
  EXPECT_TRUE(windowed->ButtonUp(0));
}

TEST_F(WindowEventsTest, BackKeysQuitAndWindowEvents) {
  Key(SDL_KEYDOWN, SDLK_AC_BACK);
  Key(SDL_KEYDOWN, SDLK_AC_BACK, true);  // auto-repeat
  Poll();
  EXPECT_TRUE(windowed->KeyDown(KeyCode::Escape)) << "the phone's back key reads as Escape";
  Key(SDL_KEYUP, SDLK_AC_BACK);
  Poll();
  EXPECT_TRUE(windowed->KeyUp(KeyCode::Escape));

  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  Push(resized);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // One poll sorts the two: the resize stays in the list of window events, the quit is passed to
  // the engine and leaves no entry there.
  Poll();
  EXPECT_EQ(windowed->windowEvents(), (std::vector<WindowEvent>{WindowEvent::Resized})) << "kept for graphics";
  EXPECT_TRUE(eng->quitRequested());
}

TEST_F(WindowEventsTest, F11AndAltEnterToggleFullscreenAndAreNoGameKeys) {
  Key(SDL_KEYDOWN, SDLK_F11);
  Key(SDL_KEYUP, SDLK_F11);
  SDL_Event altEnter{};
  altEnter.type = SDL_KEYDOWN;
  altEnter.key.keysym.sym = SDLK_RETURN;
  // The modifier travels inside the key event itself, so no separate Alt press is pushed.
  altEnter.key.keysym.mod = KMOD_LALT;
  Push(altEnter);
  Poll();
  EXPECT_EQ(windowed->windowEvents(),
            (std::vector<WindowEvent>{WindowEvent::ToggleFullscreen, WindowEvent::ToggleFullscreen}));
  EXPECT_FALSE(windowed->KeyDown(KeyCode::Return)) << "Alt+Enter does not throw";
  Key(SDL_KEYDOWN, SDLK_RETURN);
  Poll();
  EXPECT_TRUE(windowed->KeyDown(KeyCode::Return)) << "Enter alone does";
}

// A controller plugged in mid-game through SDL's virtual joystick: its buttons arrive as keys, and
// unplugged with A held it neither throws nor presses back again.
TEST_F(WindowEventsTest, AControllerPluggedInMidGamePressesKeysAndUnpluggedLosesNothing) {
  // The axis and button counts cover a whole SDL game controller and there are no hats, so SDL's
  // controller enum values serve directly as indices below.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  Poll();  // the controller arrives
  // Setting a virtual button only stores its state; SDL_JoystickUpdate turns the change into
  // events, and Poll then reads them. Leaving out either step would show the old state.
  const auto press = [&](SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick, button, down ? 1 : 0);
    SDL_JoystickUpdate();
    Poll();
  };
  press(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(windowed->KeyDown(KeyCode::Return)) << "A throws and presses";
  press(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(windowed->KeyUp(KeyCode::Return));
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_TRUE(windowed->KeyDown(KeyCode::Right)) << "the D-pad moves the focus";
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // Axes run from -32768 to 32767 with negative Y pointing up, so this is the stick pushed almost
  // fully up.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -30000);
  SDL_JoystickUpdate();
  Poll();
  EXPECT_TRUE(windowed->KeyDown(KeyCode::Up)) << "so does the stick";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
  SDL_JoystickUpdate();
  Poll();
  EXPECT_FALSE(windowed->KeyHeld(KeyCode::Up)) << "back in the middle, let go";
  press(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(windowed->KeyDown(KeyCode::Escape)) << "B is the back key";
  // With B still down from before, both A and B are held when the controller goes, so the checks
  // below cover two keys.
  press(SDL_CONTROLLER_BUTTON_A, true);
  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  Poll();
  EXPECT_FALSE(windowed->KeyHeld(KeyCode::Return)) << "unplugged, nothing stays held";
  EXPECT_FALSE(windowed->KeyUp(KeyCode::Escape)) << "and going does not press back";
  EXPECT_FALSE(windowed->KeyUp(KeyCode::Return));
}

struct PauseSpy : Component {
  // One entry per call, so a change that is told twice shows up as an extra entry.
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Minimised, hidden or out of focus, or the phone's app left: paused until the window or the app comes back.
// Each change is told once, however many events say it.
TEST_F(WindowEventsTest, TheWindowLeavingAndComingBackPausesAndResumes) {
  auto* spy = CreateObject("spy")->AddComponent<PauseSpy>();
  // The steps build on one another: each starts in the state the step before it left, so their
  // order matters.
  const struct {
    std::function<void()> push;
    const char* what;
    bool paused;
  } steps[] = {
      {[&] { Window(SDL_WINDOWEVENT_MINIMIZED); }, "minimised", true},
      {[&] { Window(SDL_WINDOWEVENT_HIDDEN); }, "hidden as well", true},
      {[&] { Window(SDL_WINDOWEVENT_SIZE_CHANGED); }, "resized", true},
      {[&] {
         Window(SDL_WINDOWEVENT_SHOWN);
         Window(SDL_WINDOWEVENT_RESTORED);
       },
       "shown and restored", false},
      {[&] { Window(SDL_WINDOWEVENT_FOCUS_LOST); }, "focus lost to another window", true},
      {[&] { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }, "focus back", false},
      {[&] { Window(SDL_WINDOWEVENT_HIDDEN); }, "hidden", true},
      {[&] { Window(SDL_WINDOWEVENT_SHOWN); }, "shown", false},
      {[&] {
         // Both events wait in the queue for the same poll. The application is running before and
         // after it, so the spy must not hear of a pause in between.
         Window(SDL_WINDOWEVENT_HIDDEN);
         Window(SDL_WINDOWEVENT_SHOWN);
       },
       "hidden and shown again in one poll, as a window opening", false},
      {[&] {
         App(SDL_APP_WILLENTERBACKGROUND);
         App(SDL_APP_DIDENTERBACKGROUND);
       },
       "the phone's app left", true},
      {[&] { App(SDL_APP_WILLENTERFOREGROUND); }, "on its way back", true},
      {[&] { App(SDL_APP_DIDENTERFOREGROUND); }, "back", false},
  };
  for (const auto& s : steps) {
    s.push();
    Poll();
    EXPECT_EQ(eng->applicationPaused(), s.paused) << s.what;
  }
  // Twelve steps make eight calls: minimised, shown and restored, focus lost, focus back, hidden,
  // shown, app left, app back. The other four leave the pause state as it was and add nothing.
  EXPECT_EQ(spy->calls, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

}  // namespace
