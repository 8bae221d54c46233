#include "app/UserFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Bytes(size_t n) { return std::to_string(n) + " bytes"; }

// Reads to the end, or to one byte past the limit; false on a read error.
bool ReadUpTo(int fd, size_t limitBytes, std::string& text) {
  char buffer[64 * 1024];
  while (text.size() <= limitBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

}  // namespace

std::string ReadBoundedFile(const std::filesystem::path& file, std::string_view what, size_t limitBytes,
                            std::string& text) {
  const std::string kind(what);
  const auto unreadable = [&] { return "cannot read the " + kind + ": " + std::strerror(errno); };
  text.clear();
  // Not blocking, so opening a pipe with no writer returns at once.
  const Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) return unreadable();
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) return unreadable();
  if (S_ISDIR(st.st_mode)) return "is a folder, not a " + kind;
  if (S_ISREG(st.st_mode)) {
    if (static_cast<size_t>(st.st_size) > limitBytes)
      return "is " + Bytes(static_cast<size_t>(st.st_size)) + "; a " + kind + " may have at most " + Bytes(limitBytes);
  } else if (S_ISFIFO(st.st_mode)) {
    // A pipe with a writer has data or makes a non-blocking read wait (EAGAIN); one with none
    // ends at once.
    char first = 0;
    const ssize_t got = ::read(in.fd, &first, 1);
    if (got == 0) return "is a pipe that no one writes to";
    if (got < 0 && errno != EAGAIN) return unreadable();
    if (got == 1) text.push_back(first);
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    return "is not a regular file (a device?), not a " + kind;
  }
  if (!ReadUpTo(in.fd, limitBytes, text)) return unreadable();
  if (text.size() > limitBytes) {
    text.clear();
    return "is over " + Bytes(limitBytes) + ", the most a " + kind + " may have";
  }
  return "";
}

std::string RefuseBlockingOutput(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) return "is a pipe, not a file";
  return "";
}

}  // namespace app
