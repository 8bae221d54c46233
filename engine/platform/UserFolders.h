// Where an app keeps its files for the user who runs it, by the XDG base directory rules. The
// browser build follows the same rules: its page points XDG_DATA_HOME and XDG_CACHE_HOME at the
// folders it keeps in IndexedDB (profile.js).
#pragma once
#include <filesystem>
#include <string_view>

namespace engine::UserFolders {

enum class Kind {
  Data,   // what must be kept: $XDG_DATA_HOME, else HOME/.local/share
  Cache,  // what can be made again: $XDG_CACHE_HOME, else HOME/.cache
};

// The user's home: $HOME, else (unset or empty) the home folder of the user's passwd entry;
// empty when neither names one.
std::filesystem::path Home();

// `appName`'s folder of that kind. A relative XDG_* value is ignored, as the rules say; empty when
// the XDG variable is not used and there is no home.
std::filesystem::path For(Kind kind, std::string_view appName);

}  // namespace engine::UserFolders
