/*
 * Finds per-user folders from environment variables first, then from the home folder.
 */
#include "engine/platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine::UserFolders {

namespace fs = std::filesystem;

fs::path Home() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? fs::path(user->pw_dir) : fs::path();
}

fs::path For(Kind kind, std::string_view appName) {
  const bool data = kind == Kind::Data;
  const char* xdg = std::getenv(data ? "XDG_DATA_HOME" : "XDG_CACHE_HOME");
  // An empty value is not absolute, so it falls through too.
  if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / appName;
  const fs::path home = Home();
  if (home.empty()) return {};
  // With home /home/u, data for "game" goes to /home/u/.local/share/game.
  return (data ? home / ".local" / "share" : home / ".cache") / appName;
}

}  // namespace engine::UserFolders
