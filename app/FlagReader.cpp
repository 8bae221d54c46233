/*
 * Turns the arguments into an AppOptions, or prints one problem to stderr and returns the code 2.
 * Collect sorts the words into values per flag, Check tests them against the kFlags table, Fill
 * converts them, and FinishOptions does the steps shared with the desktop. Fill converts without
 * looking at errors, so it relies on Check having passed the same strings. The table drives the
 * first two steps while Fill spells the names out again, so a new flag needs both a row and a line
 * there.
 */
#include "app/FlagReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <map>

#include "app/FlagChecks.h"

namespace app {

namespace {

// Many keeps a value per use of the flag, while One and OneOrNone may be given once, which Check
// enforces. A repeated Nothing flag does no harm, since Fill asks just whether it is present.
enum class Takes { Nothing, One, Many, OneOrNone };

struct Flag {
  // Without the leading dashes: Collect strips them before the lookup and Check puts them back in
  // its messages.
  const char* name;
  Takes takes;
  const char* type;                              // what the value is, as a missing value names it
  std::string (*problem)(const std::string& v);  // "" when the value is good
};

// Fills the rows whose value needs no check at this stage, so Check can call problem without
// testing for null.
std::string NoProblem(const std::string&) { return ""; }

// CLI11's own words for a number outside a range and for a word outside a list.
std::string ShareProblem(const std::string& text) {
  char* end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  // The end pointer must reach the end of the text, so "0.5x" is refused; 0 and 1 themselves pass.
  if (end == text.c_str() + text.size() && !(value < 0.0L || value > 1.0L)) return "";
  // to_string prints six decimals: 1.5 gives "Value 1.5 not in range 0.000000 to 1.000000".
  return "Value " + text + " not in range " + std::to_string(0.0) + " to " + std::to_string(1.0);
}
// The list is built during the search and used when no member matched: "off" against ready and
// fail gives "off not in {ready,fail}".
std::string MemberProblem(const std::string& text, std::initializer_list<const char*> members) {
  std::string list;
  for (const char* member : members) {
    if (text == member) return "";
    list += (list.empty() ? "" : ",") + std::string(member);
  }
  return text + " not in {" + list + "}";
}

// In the order the desktop declares them: a command line's first bad value is the one named.
const Flag kFlags[] = {
    {"headless", Takes::Nothing, "", NoProblem},
    {"frames", Takes::One, "INT:INT 0 or more",
     [](const std::string& v) { return WholeProblem<long>(v, 0, std::numeric_limits<long>::max()); }},
    {"seed", Takes::One, "UINT:INT 0 or more",
     [](const std::string& v) { return WholeProblem<uint64_t>(v, 0, std::numeric_limits<uint64_t>::max()); }},
    {"profile", Takes::One, "TEXT", NoProblem},
    {"cache", Takes::One, "TEXT", NoProblem},
    {"now", Takes::One, "FLOAT:EPOCH_SECONDS", MomentProblem},
    {"scene", Takes::One, "TEXT", NoProblem},
    {"autoplay", Takes::Nothing, "", NoProblem},
    {"autoplay-miss", Takes::One, "FLOAT:FLOAT in [0 - 1]", ShareProblem},
    {"start-stage", Takes::One, "INT:INT 1 or more",
     [](const std::string& v) { return WholeProblem<int>(v, 1, std::numeric_limits<int>::max()); }},
    {"check-data", Takes::Nothing, "", NoProblem},
    {"screenshot", Takes::Many, "TEXT", NoProblem},
    {"script", Takes::One, "TEXT", NoProblem},
    {"dump-state", Takes::One, "TEXT", NoProblem},
    {"record", Takes::OneOrNone, "TEXT", NoProblem},
    {"pref", Takes::Many, "TEXT", NoProblem},
    {"pref-text", Takes::Many, "TEXT", NoProblem},
    {"ads", Takes::One, "TEXT", NoProblem},
    {"analytics", Takes::One, "TEXT:{ready,fail}",
     [](const std::string& v) {
       return MemberProblem(v, {"ready", "fail"});
     }},
    {"log-level", Takes::One, "TEXT:{trace,debug,info,warn,error}",
     [](const std::string& v) {
       return MemberProblem(v, {"trace", "debug", "info", "warn", "error"});
     }},
    {"data", Takes::One, "TEXT", NoProblem},
    {"fullscreen", Takes::Nothing, "", NoProblem},
    {"window", Takes::One, "TEXT:WxH", WindowSizeProblem},
};

// Null means the name is unknown, and Collect then treats the word as an extra.
const Flag* Find(const std::string& name) {
  for (const Flag& flag : kFlags)
    if (name == flag.name) return &flag;
  return nullptr;
}

bool LooksLikeFlag(const std::string& arg) {
  // A lone "-" and a negative number such as "-5" count as values, as the dash must be followed by
  // another dash or a letter. The cast keeps isalpha defined for bytes above 127.
  return arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])));
}

using Given = std::map<std::string, std::vector<std::string>>;

// Collects each flag's values; the words not taken by a flag are left in `extras`.
std::string Collect(const std::vector<std::string>& args, Given& given, std::vector<std::string>& extras) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> attached;
    const Flag* flag = nullptr;
    if (name.rfind("--", 0) == 0) {
      // The first '=' splits, so "--pref=Apple=10" gives the name --pref and the value "Apple=10".
      const size_t eq = name.find('=');
      if (eq != std::string::npos) {
        attached = name.substr(eq + 1);
        name.resize(eq);
      }
      flag = Find(name.substr(2));
    }
    if (!flag) {
      // Kept as typed, with its =value, so that Check can show the word unchanged.
      extras.push_back(args[i]);
      continue;
    }
    std::vector<std::string>& values = given[flag->name];
    if (flag->takes == Takes::Nothing) {
      values.emplace_back();
    } else if (attached) {
      // "--seed=" is refused as missing its value, while "--record=" is kept as an empty one, the
      // same as a bare "--record".
      if (attached->empty() && flag->takes != Takes::OneOrNone) return name + ": 1 required " + flag->type + " missing";
      values.push_back(*attached);
    } else if (flag->takes == Takes::OneOrNone) {
      // In "--record --headless" the record value is empty and --headless is still read as a flag
      // by the next round.
      values.push_back(i + 1 < args.size() && !LooksLikeFlag(args[i + 1]) ? args[++i] : "");
    } else if (i + 1 < args.size()) {
      values.push_back(args[++i]);  // taken even when it looks like a flag, as CLI11 takes it
    } else {
      // "--seed" as the last word gives "--seed: 1 required UINT:INT 0 or more missing".
      return name + ": 1 required " + flag->type + " missing";
    }
  }
  return "";
}

// The values' checks, flag by flag in their declared order, then the words no flag took.
std::string Check(const Given& given, const std::vector<std::string>& extras) {
  // The map is sorted by name, so the loop walks the table instead: with bad values for both
  // --analytics and --seed, seed is reported, because its row comes first.
  for (const Flag& flag : kFlags) {
    const auto found = given.find(flag.name);
    if (found == given.end()) continue;
    // Values are checked before they are counted, so "--seed 1 --seed x" complains about x and not
    // about two seeds.
    for (const std::string& value : found->second)
      if (const std::string why = flag.problem(value); !why.empty()) return "--" + std::string(flag.name) + ": " + why;
    const bool single = flag.takes == Takes::One || flag.takes == Takes::OneOrNone;
    if (single && found->second.size() > 1)
      return "--" + std::string(flag.name) + ": At Most 1 required but received " +
             std::to_string(found->second.size());
  }
  if (extras.empty()) return "";
  std::string list;
  // Listed from the last word to the first: "a b" ends in "were not expected: b a".
  for (auto word = extras.rbegin(); word != extras.rend(); ++word) list += (list.empty() ? "" : " ") + *word;
  return std::string("The following argument") + (extras.size() > 1 ? "s were" : " was") + " not expected: " + list;
}

// T must be the type the flag's row checks with. The result of from_chars is not looked at, and a
// text that does not parse would quietly become 0.
template <class T>
T Whole(const std::string& text) {
  T value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Values that were not given keep their defaults, while the plain switches are assigned either
// way. The Given members let FinishOptions tell a flag with an empty value, such as a bare
// --record, from an absent one.
void Fill(const Given& given, AppOptions& o, RawFlags& raw) {
  const auto has = [&given](const char* name) { return given.count(name) > 0; };
  // at throws on a missing name, so a has test must come first. front is there because Collect
  // either stores a value or returns an error before Fill is reached.
  const auto one = [&given](const char* name) { return given.at(name).front(); };
  const auto all = [&given](const char* name) {
    return given.count(name) ? given.at(name) : std::vector<std::string>{};
  };
  o.headless = has("headless");
  if (has("frames")) o.frames = Whole<long>(one("frames"));
  if (has("seed")) o.seed = Whole<uint64_t>(one("seed"));
  raw.profileGiven = has("profile");
  if (raw.profileGiven) o.profile = one("profile");
  raw.cacheGiven = has("cache");
  if (raw.cacheGiven) raw.cache = one("cache");
  if (has("now")) o.now = static_cast<double>(std::strtold(one("now").c_str(), nullptr));
  if (has("scene")) o.scene = one("scene");
  o.autoplay = has("autoplay");
  if (has("autoplay-miss")) o.autoplayMiss = static_cast<double>(std::strtold(one("autoplay-miss").c_str(), nullptr));
  if (has("start-stage")) o.startStage = Whole<int>(one("start-stage"));
  o.checkData = has("check-data");
  raw.shots = all("screenshot");
  if (has("script")) o.script = one("script");
  if (has("dump-state")) o.dumpState = one("dump-state");
  raw.recordGiven = has("record");
  if (raw.recordGiven) o.recordFile = one("record");
  raw.prefInts = all("pref");
  raw.prefTexts = all("pref-text");
  if (has("ads")) raw.ads = one("ads");
  if (has("analytics")) raw.analytics = one("analytics");
  if (has("log-level")) o.logLevel = one("log-level");
  if (has("data")) o.data = one("data");
  o.fullscreen = has("fullscreen");
  raw.windowGiven = has("window");
  if (raw.windowGiven) raw.window = one("window");
}

ParseResult Refuse(const std::string& message) {
  std::fprintf(stderr, "splinter: %s\n", message.c_str());
  return {std::nullopt, 2};
}

}  // namespace

ParseResult ReadFlags(int argc, const char* const* argv) {
  // Skips the program's name; min keeps the range valid when argc is 0.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  // Help is looked for before the rest is read, so it wins even over a bad argument, or when it
  // stands where a flag's value would.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::string names;
      for (const Flag& flag : kFlags) names += " --" + std::string(flag.name);
      std::printf("Flags:%s\n", names.c_str());
      return {std::nullopt, 0};
    }
  Given given;
  std::vector<std::string> extras;
  if (const std::string bad = Collect(args, given, extras); !bad.empty()) return Refuse(bad);
  if (const std::string bad = Check(given, extras); !bad.empty()) return Refuse(bad);
  AppOptions o;
  RawFlags raw;
  Fill(given, o, raw);
  if (const auto problem = FinishOptions(raw, o)) return Refuse(problem->message);
  return {o, 0};
}

}  // namespace app
