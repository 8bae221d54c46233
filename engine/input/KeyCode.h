// The keys the game reads. The phone's back key arrives as Escape; a game controller's buttons
// arrive as keys too (A as Return, B and Back as Escape, the D-pad and the left stick as the
// arrows). BackTab is Shift+Tab.
#pragma once

namespace engine {

enum class KeyCode { Escape, Space, Return, Backspace, Left, Right, Up, Down, Tab, BackTab, Count };

}  // namespace engine
