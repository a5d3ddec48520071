// Parsing of the scenario runner's options.
#include "play/PlayOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace play {

namespace {

// Succeeds only if the digits fill the whole text, so "12x" and an empty text fail, as does a
// number too large for T. For an unsigned T such as the seed, a minus sign fails as well.
template <class T>
bool ParseWhole(const std::string& text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& value) {
  char* end = nullptr;
  value = std::strtof(text.c_str(), &end);
  // strtof reads nothing from an empty text and leaves end at its start, which would look like a
  // full match, so emptiness is tested separately. The finite test turns away "inf", "nan" and
  // overflowing numbers.
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

std::string FormatFloat(float v) {
  char buf[32];
  // Nine significant digits are enough for a float to read back as the same value: 0.1f becomes
  // "0.100000001".
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

// Gives separate arguments in the form TakePlayArguments reads. The seed appears only if it was
// given, and tuning pairs keep their order, repeated keys included.
std::vector<std::string> PlayOptions::Reproducible() const {
  std::vector<std::string> out{"--start", Start == StartAt::Main ? "main" : "entry"};
  if (SeedGiven) out.insert(out.end(), {"--seed", std::to_string(Seed)});
  for (const auto& [key, value] : Tuning) out.insert(out.end(), {"--tuning", key + "=" + FormatFloat(value)});
  return out;
}

// On an error args keeps its old content, but options already holds whatever was read before the
// bad argument.
std::string TakePlayArguments(std::vector<std::string>& args, PlayOptions& options) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) -> bool {
      // Stepping i here makes the loop skip the value. The next argument is taken whatever it
      // looks like, even if it starts with "--".
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--start") {
      if (!value(v) || (v != "entry" && v != "main")) return "--start takes entry or main";
      options.Start = v == "main" ? StartAt::Main : StartAt::Entry;
    } else if (arg == "--seed") {
      if (!value(v) || !ParseWhole(v, options.Seed)) return "--seed takes a whole number of 0 or more";
      options.SeedGiven = true;
    } else if (arg == "--tuning") {
      // A missing value and a value without "=" both end as npos and share one message. The first
      // "=" splits, so "A=B=3" fails because "B=3" is no number.
      const auto eq = value(v) ? v.find('=') : std::string::npos;
      float number = 0;
      if (eq == std::string::npos || eq == 0 || !ParseFloat(v.substr(eq + 1), number))
        return "--tuning takes KEY=VALUE with a number as the value (for example MovementSpeed=12)";
      options.Tuning.emplace_back(v.substr(0, eq), number);
    } else if (arg == "--script" || arg == "--trace" || arg == "--record" || arg == "--replay") {
      std::string& target = arg == "--script"   ? options.ScriptPath
                            : arg == "--trace"  ? options.TracePath
                            : arg == "--record" ? options.RecordPath
                                                : options.ReplayPath;
      if (!value(target) || target.empty()) return arg + " takes a file";
    } else if (arg == "--autoplay") {
      // Zero is refused because AutoplayRuns uses it to mean that there is no bot.
      if (!value(v) || !ParseWhole(v, options.AutoplayRuns) || options.AutoplayRuns < 1)
        return "--autoplay takes a number of runs, 1 or more";
    } else if (arg == "--autoplay-distance") {
      if (!value(v) || !ParseFloat(v, options.AutoplayDistance) || options.AutoplayDistance < 0)
        return "--autoplay-distance takes a distance of 0 or more";
    } else {
      rest.push_back(arg);
    }
  }
  // Conflicts are checked after the loop, so the order of the arguments does not matter.
  if (!options.ReplayPath.empty() && (!options.ScriptPath.empty() || !options.RecordPath.empty()))
    return "--replay plays a recording by itself: it takes no --script or --record";
  if (options.AutoplayRuns > 0 && !options.ScriptPath.empty())
    return "--autoplay and --script both drive the input: choose one";
  args = std::move(rest);
  return {};
}

const char* PlayArgumentsUsage() {
  return "[--start entry|main] [--seed N] [--tuning KEY=VALUE]... [--script FILE] [--trace FILE] "
         "[--record FILE] [--replay FILE] [--autoplay N] [--autoplay-distance D]";
}

}  // namespace play
