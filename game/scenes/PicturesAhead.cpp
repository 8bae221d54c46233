/*
 * Lists the pictures a run will draw, each with its size in points, and passes them to the
 * graphics engine to be made ahead of time. The full list is ordered by how soon a run needs each
 * picture: backgrounds, ordinary logs and the equipped knife come before bosses, other knives and
 * end screens. A second, short list is made for a log that has just spawned and goes ahead of
 * whatever is still queued. Without a graphics engine both requests do nothing.
 */
#include "game/scenes/PicturesAhead.h"

#include <string>

#include "engine/render/Graphics.h"
#include "game/core/GameManager.h"
#include "game/level/LevelData.h"
#include "game/meta/KnifeShop.h"

namespace game {

namespace {

// Has to stay equal to GameTemplates::kKnifeSkins: with a smaller number here, the last skins
// would not be prepared and an equipped one would be taken for knife 0.
constexpr int kKnifeSkins = 16;

// A log's picture ends in "/1"; its burst chunks are "/2" to "/4" beside it.
std::string Part(const std::string& logPicture, int part) {
  // Replaces what follows the last slash: "Sprites/0/1" with part 2 gives "Sprites/0/2". A path
  // without a slash gets the part appended instead.
  const size_t slash = logPicture.rfind('/');
  return (slash == std::string::npos ? logPicture : logPicture.substr(0, slash)) + "/" + std::to_string(part);
}

}  // namespace

// Sizes are in points, not pixels. A log's width is a share of the screen's width, so the list has
// to be made for the current screen.
std::vector<engine::PictureNeed> PlayScenePictures(const LevelData& data, engine::Vec2 screenPoints) {
  std::vector<engine::PictureNeed> needs;
  auto add = [&needs](std::string path, engine::Vec2 points) { needs.push_back({std::move(path), points}); };
  // The backgrounds fill the screen from a run's first frame, at that one size.
  for (const std::string& background : data.backgrounds) needs.push_back({background, screenPoints, false});
  // What the first seconds of a run draw come first: any log may start it.
  const float log = data.circleWidthByScreen * screenPoints.x;
  // Adds a log's picture and its three burst chunks together, since a log that breaks needs them
  // at once. Bosses go through it too, so their pictures must follow the same numbering.
  auto addLog = [&](const std::string& picture) {
    add(picture, {log, log});
    for (int part = 2; part <= 4; ++part) add(Part(picture, part), {64, 64});
  };
  for (const LogRecord& record : data.circlePrefabs) addLog(record.picture);
  // A stored index out of range counts as knife 0, but unlike in the home scene it is not
  // corrected in storage.
  const int stored = GameManager::SelectedKnifeIndex();
  const int equipped = stored >= 0 && stored < kKnifeSkins ? stored : 0;
  add(KnifeShop::KnifePicture(equipped), {28, 110});
  add("Sprites/Pickups/orange", {56, 56});
  add("Sprites/Pickups/key", {56, 56});
  add("Sprites/Pickups/heart", {56, 56});
  for (const char* particle : {"hit", "juice", "star"}) add(std::string("Sprites/Particles/") + particle, {32, 32});
  add("Sprites/Particles/splash", {48, 48});
  for (const char* icon : {"stage_icon", "boss_icon", "knife_icon", "life_icon", "skip", "orange_icon", "key_icon"})
    add(std::string("Sprites/UI/") + icon, {52, 52});
  add("Sprites/UI/toast", {375, 80});
  add("Sprites/UI/button", {500, 188});
  for (const BossRecord& boss : data.BossPrefabs) addLog(boss.picture);
  for (int i = 0; i < kKnifeSkins; ++i)
    if (i != equipped) add(KnifeShop::KnifePicture(i), {28, 110});
  // The banners and end screens of boss fights and of the end of a run.
  add("Sprites/UI/burst", {500, 500});
  add("Sprites/UI/boss_icon", {118, 118});
  add("Sprites/UI/bar_bg", {375, 40});
  add("Sprites/UI/bar_fill", {300, 32});
  add("Sprites/UI/panel", {977, 733});
  add("Sprites/UI/button_round", {200, 200});
  add("Sprites/UI/ring", {230, 230});
  for (const char* icon : {"play", "star", "restart", "home", "shop", "settings", "share", "bolt", "video"})
    add(std::string("Sprites/UI/") + icon, {80, 80});
  for (int i = 1; i <= 6; ++i) add("Sprites/UI/booster" + std::to_string(i), {76, 76});
  add("Sprites/UI/box_closed", {92, 92});
  add("Sprites/UI/box_open", {92, 92});
  return needs;
}

// Covers the new log, the three pickups and the equipped knife, whichever of them the log really
// carries. An empty picture path means there is nothing to prepare.
void PrepareSpawnedLogPictures(const std::string& logPicture) {
  engine::Graphics* graphics = engine::Graphics::Current();
  if (!graphics || logPicture.empty()) return;
  const float log = LevelData::Current().circleWidthByScreen * graphics->LogicalSize().x;
  // It scales in from a fifth of its size.
  constexpr float kFrom = 0.2f;
  // The size given is the full one and kFrom the share it starts from: a log 200 points wide is
  // first drawn 40 wide.
  std::vector<engine::PictureNeed> needs{{logPicture, {log, log}, true, kFrom}};
  for (const char* pickup : {"orange", "key", "heart"})
    needs.push_back({std::string("Sprites/Pickups/") + pickup, {56, 56}, true, kFrom});
  const int stored = GameManager::SelectedKnifeIndex();
  needs.push_back({KnifeShop::KnifePicture(stored >= 0 && stored < kKnifeSkins ? stored : 0), {28, 110}, true, kFrom});
  // The second argument puts these pictures ahead of those still waiting from the home screen's
  // longer list.
  graphics->PrepareAhead(needs, true);
}

void PreparePlayScenePictures() {
  engine::Graphics* graphics = engine::Graphics::Current();
  if (!graphics) return;
  graphics->PrepareAhead(PlayScenePictures(LevelData::Current(), graphics->LogicalSize()));
}

}  // namespace game
