// The keys the game reads. The phone's back key arrives as Escape.
#pragma once

namespace engine {

enum class KeyCode { Escape, Space, Return, Backspace, Left, Right, Up, Down, Count };

}  // namespace engine
