/*
 * Builds a demo scene in code and runs it through one component, PlaceholderDemo.
 * BuildPlaceholderScene makes the log, then the component, and hands it the audio source, the
 * burst and, through BuildUi, its labels and listeners. Start then registers the demo's counters
 * for the state dump and begins the coroutine that replays the burst, while the button, the toggle
 * and taps on the world change the counters and play effects.
 */
#include "app/PlaceholderScene.h"

#include "app/StateDump.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Palette.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/scenes/SharedObjects.h"
#include "game/scenes/UiKit.h"
#include "game/support/SoundBank.h"

namespace app {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

using engine::palette::kGold;
using engine::palette::kGreen;
const engine::Vec3 kLogPosition{0, 0.8f, 0};
constexpr float kLogScale = 0.95f;
// Counted from one burst to the next; the first one has its own, shorter wait in ReplayBursts.
constexpr float kBurstPeriodSeconds = 2;

// Runs the demo: replays the burst, answers the button and the toggle, and counts taps that
// reach the world rather than the UI (those replay the burst at once).
class PlaceholderDemo : public engine::Component {
 public:
  // The builders set these four after the component is added, and the methods test them before
  // use, so a part that is not there is skipped.
  engine::Ref<engine::ParticleSystem> burst;
  engine::Ref<engine::AudioSource> sounds;
  engine::Ref<engine::Text> message;
  engine::Ref<engine::Text> soundLabel;
  int clicks = 0;
  int worldTaps = 0;
  // Must start in agreement with the "Sound: on" text that BuildSoundToggle gives the label.
  bool soundOn = true;

  void Start() override {
    // The lambdas hold this, so OnDestroy has to take the keys out again, or a later dump would
    // read a destroyed component. A key added here belongs in the list there too.
    StateDump::Register("placeholderClicks", [this] { return clicks; });
    StateDump::Register("placeholderWorldTaps", [this] { return worldTaps; });
    StateDump::Register("placeholderSound", [this] { return soundOn; });
    StateDump::Register("placeholderSoundsPlayed", [this] { return SoundsPlayed(); });
    StartCoroutine(ReplayBursts());
  }
  void OnDestroy() override {
    for (const char* key : {"placeholderClicks", "placeholderWorldTaps", "placeholderSound", "placeholderSoundsPlayed"})
      StateDump::Unregister(key);
  }
  void Update() override {
    // A press over the UI is left to the UI, so a tap on PLAY raises clicks but not worldTaps.
    if (!engine::Input::GetMouseButtonDown(0) || engine::EventSystem::IsPointerOverUI()) return;
    ++worldTaps;
    if (burst) burst->Play();
  }

  void OnPlayClicked() {
    ++clicks;
    if (sounds) sounds->PlayOneShot(game::SoundBank::Get("button_click"));
    if (!message) return;
    // The first click shows "Clicked!", the second "Clicked 2 times".
    message->text(clicks == 1 ? "Clicked!" : "Clicked " + std::to_string(clicks) + " times");
    Object* label = &message->gameObject();
    // The tweens of an earlier click are stopped first, otherwise its delayed fade would dim the
    // new message. They may have left the label half faded or scaled, so alpha and scale are set
    // afresh below.
    engine::KillTweens(label);
    message->alpha(1);
    label->localScale = {1.25f, 1.25f, 1};
    // Shrinks from 1.25 to 1 in a quarter of a second; OutBack runs a little past the target
    // before it settles.
    engine::Scale(label, 1, 0.25f).SetEase(engine::Ease::OutBack);
    // The fade's lambdas take this copy instead of this, so they do not depend on the demo and do
    // nothing once the text is gone.
    engine::Ref<engine::Text> text = message;
    // The message stays for 1.2 seconds and then fades for 0.5, so it is gone about 1.7 seconds
    // after the last click.
    engine::Fade(
        label, [text] { return text ? text->alpha() : 0.0f; },
        [text](float a) {
          if (text) text->alpha(a);
        },
        0, 0.5f)
        .SetDelay(1.2f);
  }

  void OnSoundToggled(bool on) {
    soundOn = on;
    // Mutes the source instead of blocking the call: OnPlayClicked still asks for its sound while
    // the toggle is off.
    if (sounds) sounds->mute(!on);
    if (soundLabel) soundLabel->text(on ? "Sound: on" : "Sound: off");
  }

 private:
  // What this demo's source has played, as the silent backend of a headless run records it.
  nlohmann::json SoundsPlayed() const {
    nlohmann::json played = nlohmann::json::array();
    // Records are matched by object name, so a source on another object of the same name would be
    // listed too.
    for (const engine::PlayRecord& r : engine::Audio::Current()->Recorded())
      if (r.sourceObjectName == gameObject().name) played.push_back({{"clip", r.clipName}, {"audible", r.audible()}});
    return played;
  }
  // Bursts come at about 0.6, 2.6 and 4.6 seconds and so on. A tap on the world plays an extra one
  // without shifting this rhythm.
  engine::Routine ReplayBursts() {
    co_await engine::WaitForSeconds{0.6f};
    while (true) {
      if (burst) burst->Play();
      co_await engine::WaitForSeconds{kBurstPeriodSeconds};
    }
  }
};

// Returns the log.
Object* BuildWorld() {
  game::BuildCameraAndBackground("Sprites/Backgrounds/0");

  // The log turns for ever; the knife rides in it, drawn behind the wood so its point sinks in.
  Object* log = engine::CreateObject("Log");
  log->localPosition = kLogPosition;
  log->localScale = {kLogScale, kLogScale, 1};
  log->AddComponent<engine::SpriteRenderer>("Sprites/0/1");
  // A full turn in six seconds is 60 degrees a second. Linear easing keeps that speed even where
  // one loop meets the next; another ease would make the log slow down or jerk at each turn.
  engine::RotateBy(log, -360, 6).SetEase(engine::Ease::Linear).SetLoops(-1);
  Object* knife = engine::CreateObject("Knife", log);
  // Measured in the log's space, so its scale of 0.95 applies and the knife sits about 1.66 units
  // from the centre.
  knife->localPosition = {0, -1.75f, 0};
  auto* knifeSprite = knife->AddComponent<engine::SpriteRenderer>();
  knifeSprite->sprite = engine::Sprite::Load("Sprites/Knives/0", 183);
  knifeSprite->sortingOrder = -1;
  return log;
}

// Sets up what the chunks and the splinters share; direction, spread and the link between the two
// are left to BuildBurst.
engine::ParticleSystem* AddBurst(Object* at, std::string texture, int count, engine::ParticleSystem::Range size) {
  auto* ps = at->AddComponent<engine::ParticleSystem>();
  ps->count = count;
  ps->lifetime = {0.7f, 1.1f};
  ps->startSpeed = {2.5f, 5};
  ps->startSize = size;
  // Pieces shrink to 60 percent: sizes from 0.3 to 0.5 end between 0.18 and 0.3.
  ps->endSize = {size.min * 0.6f, size.max * 0.6f};
  ps->gravity = {0, -10};
  // White with alpha 0, so a piece fades out over its life instead of vanishing at once.
  ps->endColor = {1, 1, 1, 0};
  ps->startRotation = {0, 360};
  ps->angularSpeed = {-400, 400};
  // A material per system, so that setting the texture here does not change the other one's.
  ps->material = std::make_shared<engine::ParticleMaterial>();
  ps->material->mainTexture = std::move(texture);
  // Nothing is sprayed until ReplayBursts or a tap on the world calls Play.
  ps->playOnAwake = false;
  ps->sortingOrder = 20;
  return ps;
}

// Wood chunks where the knife sits in the rim, sprayed outward along it, with splinters as a
// sub-emitter. The burst rides on the log, so it turns with the knife.
engine::ParticleSystem* BuildBurst(Object* log) {
  Object* burst = engine::CreateObject("WoodBurst", log);
  burst->localPosition = {0, -1.15f, 0};
  engine::ParticleSystem* chunks = AddBurst(burst, "Sprites/0/2", 12, {0.3f, 0.5f});
  chunks->directionDegrees = -90;
  chunks->spreadDegrees = 140;
  Object* splinters = engine::CreateObject("Splinters", burst);
  // The demo holds a reference to the chunks alone, so the splinters depend on this link to be set
  // off.
  chunks->AddSubEmitter(AddBurst(splinters, "Sprites/0/4", 14, {0.16f, 0.28f}));
  return chunks;
}

void BuildSoundToggle(Object* canvas, PlaceholderDemo& demo) {
  engine::Image* row = game::ui::Picture(canvas, "SoundToggle", "Sprites/UI/toast", {0.5f, 1}, {0, -86}, {230, 50},
                                         Color{0, 0, 0, 0.35f});
  // Lets the picture stretch to the row's 230 by 50 instead of keeping its own shape.
  row->preserveAspect = false;
  Object* rowObj = &row->gameObject();
  game::ui::Picture(rowObj, "Box", "Sprites/UI/button_round", {0, 0.5f}, {30, 0}, {36, 36});
  // Shares the box's anchor and position and is 6 units smaller each way, so it sits centred
  // inside it.
  engine::Image* check =
      game::ui::Picture(rowObj, "Checkmark", "Sprites/UI/checkmark", {0, 0.5f}, {30, 0}, {30, 30}, kGreen);
  demo.soundLabel = game::ui::Label(rowObj, "SoundLabel", "Sound: on", 24, {0, 0.5f}, {130, 0}, {150, 40},
                                    engine::TextAnchor::MiddleLeft);
  auto* toggle = rowObj->AddComponent<engine::Toggle>();
  toggle->graphic(check);
  // Holding demo by reference works because the component lives on a scene object and outlasts
  // this function.
  toggle->onValueChanged.AddListener(&demo, [&demo](bool on) { demo.OnSoundToggled(on); });
}

void BuildUi(PlaceholderDemo& demo) {
  Object* canvas = game::ui::Canvas("PlaceholderUI", 0);
  game::ui::Label(canvas, "Title", "SPLINTER", 56, {0.5f, 0}, {0, 64}, {420, 70}, engine::TextAnchor::MiddleCenter,
                  kGold)
      ->outlineWidth = 3;
  game::ui::Label(canvas, "Subtitle", "ENGINE DEMO", 20, {0.5f, 0}, {0, 110}, {300, 28},
                  engine::TextAnchor::MiddleCenter, Color{1, 1, 1, 0.7f});
  // Empty until the first click, when OnPlayClicked writes the text.
  demo.message = game::ui::Label(canvas, "Message", "", 30, {0.5f, 1}, {0, -250}, {400, 44});

  engine::Button* play =
      game::ui::IconButton(canvas, "PlayButton", "Sprites/UI/button", {0.5f, 1}, {0, -180}, {240, 90}, kGreen);
  game::ui::Label(&play->gameObject(), "PlayLabel", "PLAY", 40, {0.5f, 0.5f}, {0, -3}, {240, 90});
  play->onClick.AddListener(&demo, [&demo] { demo.OnPlayClicked(); });

  BuildSoundToggle(canvas, demo);
}

void BuildPlaceholderScene() {
  // Loaded before the button exists, since a click looks up "button_click" by name.
  game::SoundBank::Load();
  Object* log = BuildWorld();
  Object* director = engine::CreateObject("PlaceholderDemo");
  auto* demo = director->AddComponent<PlaceholderDemo>();
  demo->sounds = director->AddComponent<engine::AudioSource>();
  // Set after the component is added, but in time: the coroutine waits 0.6 seconds before it first
  // plays the burst.
  demo->burst = BuildBurst(log);
  BuildUi(*demo);
}

}  // namespace

void RegisterPlaceholderScene() { engine::SceneManager::RegisterScene("Placeholder", 2, BuildPlaceholderScene); }

}  // namespace app
