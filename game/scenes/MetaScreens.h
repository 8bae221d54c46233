// The windows both scenes carry: the knife shop, the settings panel and the rate prompt, each
// hidden until its button opens it.
#pragma once

namespace game {

void BuildMetaScreens();

}  // namespace game
