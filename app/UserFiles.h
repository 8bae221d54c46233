// Files named on the command line, opened so a hostile one cannot hang or exhaust the game: a
// device or a pipe no one writes to is refused, and what is read is bounded.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Reads a whole file of at most `limitBytes` into `text`; `what` names it in the reason ("script"). A regular file, or
// a pipe that already has a writer (a shell's `<(...)`), is read; anything else is refused. Returns why it was refused,
// or empty.
std::string ReadBoundedFile(const std::filesystem::path& file, std::string_view what, size_t limitBytes,
                            std::string& text);

// A file the game will write at exit: refused (the reason returned) when it is a pipe, whose
// write would wait for ever when no one reads it (looking for a reader would end the reader's
// input); empty otherwise. Other faults (a folder, a full device) show when the file is written.
std::string RefuseBlockingOutput(const std::filesystem::path& file);

}  // namespace app
