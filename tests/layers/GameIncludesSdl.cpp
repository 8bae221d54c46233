// Compiled with the game's flags by the Layers.GameCannotSeeSdl test, which expects SDL's
// header not to be found.
#include <SDL.h>
