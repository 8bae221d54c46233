// The power-ups window: six booster slots with lock overlays over the XP bar, and the XP bar
// widget itself, which the boss end screen uses too.
#pragma once

namespace engine {
class Object;
}

namespace game {

class PowerUps;
class ProgressBar;

// An XP bar `width` points wide: caption above, trough, trailing and leading fills. The
// returned bar sits on the object named `name` under `parent`.
ProgressBar* BuildXpBar(engine::Object* parent, const char* name, float offsetY, float width);
// The window on a canvas of its own, hidden; the returned component is the scene's PowerUps.
PowerUps* BuildPowerUpsWindow(int sortingOrder);

}  // namespace game
