// The engine demo scene ("Placeholder", build index 2): a camera, sprites, a turning log with a
// knife in it, a particle burst that replays every two seconds, and a UI canvas with a title, a
// button that clicks and a sound toggle. It adds its placeholder* entries to --dump-state.
#pragma once

namespace app {

void RegisterPlaceholderScene();

}  // namespace app
