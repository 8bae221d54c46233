/*
 * Sets up what a scene needs besides its own content: camera and backdrop, the scene controller,
 * sound, music and ads. BuildSharedObjects loads the sound bank first, because the later steps
 * fetch their clips from it. The controller receives a template for the GameMaster, whose canvases
 * for the counter, toasts and fader are children of the master and so live as long as it does.
 * Objects that outlast a scene are guarded by their instance pointers, so running this again for
 * the next scene does not wire them twice.
 */
#include "game/scenes/SharedObjects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdObjects.h"
#include "game/core/GameManager.h"
#include "game/scenes/UiKit.h"
#include "game/support/GameController.h"
#include "game/support/GameMaster.h"
#include "game/support/GeneralFunction.h"
#include "game/support/HomeController.h"
#include "game/support/Music.h"
#include "game/support/ScreenFader.h"
#include "game/support/Sound.h"
#include "game/support/SoundBank.h"
#include "game/support/SoundManager.h"
#include "game/support/Toast.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;

void BuildAppleCounter(Object& master) {
  // Order 50 keeps the counter above the run screens at 30 and the power-ups window at 45, yet
  // below the toasts at 90 and the fader at 100.
  Object* canvas = ui::Canvas("AppleCounter", 50);
  canvas->SetParent(&master, false);
  auto* general = canvas->AddComponent<GeneralFunction>();
  ui::Picture(canvas, "AppleIcon", "Sprites/UI/orange_icon", {1, 0}, {-34, 44}, {36, 36});
  general->appleLbl = ui::Label(canvas, "AppleLabel", "0", 30, {1, 0}, {-60, 44}, {140, 40},
                                engine::TextAnchor::MiddleRight, Color::Hex(0xffb347));
  // With the pivot on its right edge, the label ends 60 points from the screen's side and longer
  // numbers grow to the left, away from the icon, which covers 16 to 52. A centred pivot would
  // push the 140-point box 10 points off the screen.
  general->appleLbl->gameObject().GetComponent<engine::RectTransform>()->pivot = {1, 0.5f};
}

void BuildToast(Object& master) {
  Object* canvas = ui::Canvas("ToastCanvas", 90);
  canvas->SetParent(&master, false);
  // Just above the bottom third, clear of the home screen's play button and the waiting knife.
  Object* root = ui::Node(canvas, "Toast", {0.5f, 1}, {0, -262}, {400, 52});
  // Transparent until the first show, so that show's first frame does not flash.
  root->AddComponent<engine::CanvasGroup>()->alpha(0);
  // The "show" flag drives everything. No transition leads back to Hidden: after the first message
  // the toast rests in Hiding, already faded out, and is shown again from there.
  auto* animator = root->AddComponent<engine::Animator>();
  animator->AddState("Hidden");
  animator->AddState("Shown", engine::AnimatorClip::Show(0.25f));
  animator->AddState("Hiding", engine::AnimatorClip::Fade(1, 0, 0.3f));
  animator->AddTransition("Hidden", "Shown", engine::Animator::Condition::IfTrue("show"));
  // Also lets a message that arrives in the middle of a fade-out bring the toast back without
  // waiting for the end.
  animator->AddTransition("Hiding", "Shown", engine::Animator::Condition::IfTrue("show"));
  animator->AddTransition("Shown", "Hiding", engine::Animator::Condition::IfFalse("show"));
  engine::Image* back = ui::Picture(root, "Background", "Sprites/UI/toast", {0.5f, 0.5f}, {0, 0}, {300, 52},
                                    Color{0.07f, 0.08f, 0.12f, 0.94f});
  back->preserveAspect = false;
  back->raycastTarget = false;  // a message never swallows the tap that throws a knife
  engine::Text* message = ui::Label(&back->gameObject(), "Message", "", 22, {0.5f, 0.5f}, {0, -1}, {380, 52});
  auto* toast = root->AddComponent<Toast>();
  toast->backgroundTransform = back->gameObject().GetComponent<engine::RectTransform>();
  toast->messageTransform = message->gameObject().GetComponent<engine::RectTransform>();
}

void BuildFader(Object& master) {
  Object* canvas = ui::Canvas("FaderCanvas", 100);
  canvas->SetParent(&master, false);
  canvas->AddComponent<engine::CanvasGroup>()->alpha(0);
  ScreenFader::SetUpAnimator(*canvas);
  auto* cover = canvas->AddComponent<engine::Image>();
  // The colour stays opaque because the fade is carried by the canvas group's alpha. The image
  // itself is disabled until the fader needs it, so an idle cover is not drawn.
  cover->color(Color{0.02f, 0.02f, 0.05f, 1});
  cover->enabled(false);
  canvas->AddComponent<ScreenFader>()->cover = cover;
}

// The lambda captures nothing, so the template can be stored in a controller and instantiated long
// after this function has returned.
engine::Prefab GameMasterTemplate() {
  return engine::Prefab("GameMaster", [](Object& o) {
    o.AddComponent<GameMaster>();
    BuildAppleCounter(o);
    BuildToast(o);
    BuildFader(o);
  });
}

}  // namespace

Object* BuildCameraAndBackground(const std::string& picture) {
  engine::Camera* cam = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
  Object* bg = engine::CreateObject("Background");
  auto* sprite = bg->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Sprite::Load(picture);
  // The size is read from the camera once, so the camera must exist first and a later change of
  // the view does not resize the picture.
  sprite->drawSize = engine::Vec2{cam->visibleWidth(), cam->visibleHeight()};
  sprite->sortingOrder = -100;
  return bg;
}

void BuildSharedObjects(const std::string& sceneName) {
  SoundBank::Load();
  // Built from a template so the controller's Awake sees its GameMaster template.
  const bool home = sceneName == "HomeScene";
  engine::Instantiate(engine::Prefab(home ? "HomeController" : "GameController", [home](Object& o) {
    // The casts give both arms of the conditional one type; pointers to two sibling classes have
    // no common type by themselves.
    BaseController* controller = home ? static_cast<BaseController*>(o.AddComponent<HomeController>())
                                      : static_cast<BaseController*>(o.AddComponent<GameController>());
    controller->gameMaster = GameMasterTemplate();
  }));

  engine::Object* sound = engine::CreateObject("SoundManager");
  auto* efx = sound->AddComponent<engine::AudioSource>();
  auto* manager = sound->AddComponent<SoundManager>();
  // In a later scene the instance is still the earlier service, so this new copy fails the test
  // and is left unwired, while the survivor keeps its source and clips.
  if (manager->isActiveAndEnabled() && SoundManager::instance.get() == manager) {
    manager->efxSource = efx;
    manager->btnSfx = SoundBank::Get("button_click");
    manager->timeSfx = SoundBank::Get("countdown_ticks");
  }

  // Unlike the music below, this player has no instance check and is built anew on each call. One
  // source is kept apart for loops.
  engine::Object* clicks = engine::CreateObject("Sound");
  auto* player = clicks->AddComponent<Sound>();
  player->audioSource = clicks->AddComponent<engine::AudioSource>();
  player->loopAudioSource = clicks->AddComponent<engine::AudioSource>();
  player->buttonClips = {SoundBank::Get("button_click")};
  player->otherClips = {SoundBank::Get("unlock"), SoundBank::Get("gift")};

  if (!Music::instance) {
    engine::Object* musicObject = engine::CreateObject("Music");
    auto* music = musicObject->AddComponent<Music>();
    // The list holds the addresses of the three fields, so each pass creates a looping source on
    // the music bus and writes it into the matching field.
    for (auto* source : {&music->audioSource, &music->fadingSource, &music->heldSource}) {
      auto* s = musicObject->AddComponent<engine::AudioSource>();
      s->loop = true;
      s->bus = engine::AudioBus::Music;
      *source = s;
    }
    // Slot 0 is deliberately null, which puts the home track at 1, the play track at 2 and the
    // boss track at 3.
    music->musicClips = {nullptr, SoundBank::Get("music_home"), SoundBank::Get("music_play"),
                         SoundBank::Get("music_boss")};
  }
  // Runs whether the music was just created or survived from the last scene, so a scene change
  // also changes the track. It relies on the instance being set as soon as the component has been
  // added.
  Music::instance->Play(home ? Music::Type::MainMusic : Music::Type::GameMusic);
  BuildAdObjects();
}

}  // namespace game
