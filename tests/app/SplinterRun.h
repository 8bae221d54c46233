// Runs the real splinter binary headless from a test, in a temp folder of its own, with the
// profile and the picture cache always in that folder so the user's own are never touched.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/SplinterBinary.h"

namespace app_test {

namespace fs = std::filesystem;

class SplinterRun {
 public:
  SplinterRun() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = fs::temp_directory_path() / ("splinter-app-test-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SplinterRun() { fs::remove_all(dir); }
  SplinterRun(const SplinterRun&) = delete;
  SplinterRun& operator=(const SplinterRun&) = delete;

  fs::path Write(const std::string& name, const std::string& text) const {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  nlohmann::json ReadJson(const fs::path& p) const {
    const std::string text = Read(p);
    return nlohmann::json::parse(text, nullptr, false);
  }
  // Runs `splinter --headless --profile DIR/<profile> --cache DIR/cache ARGS`; returns the exit
  // code. Standard error goes to err(), standard output to out().
  int Run(const std::string& args, const std::string& profile = "profile") const {
    const std::string cmd = std::string(SplinterBinary()) + " --headless --profile " + (dir / profile).string() +
                            " --cache " + (dir / "cache").string() + " " + args + " 2>" + (dir / "err.txt").string() +
                            " >" + (dir / "out.txt").string();
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string err() const { return Read(dir / "err.txt"); }
  std::string out() const { return Read(dir / "out.txt"); }

  fs::path dir;
};

}  // namespace app_test
