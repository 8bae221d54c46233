// The command line read without CLI11, for the browser build (the page's URL parameters become
// these flags; CLI11's code would be a large part of the page's download). It takes the same
// flags and values and refuses bad ones in the same words as ParseArgs on the desktop; its help
// is the list of the flags' names.
#pragma once
#include "app/App.h"

namespace app {

ParseResult ReadFlags(int argc, const char* const* argv);

}  // namespace app
