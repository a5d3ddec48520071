// The host's command-line arguments.
#include "platform/host/HostOptions.h"

#include <charconv>

namespace lr {

namespace {

// Accepts only text that is a number to its last character: "12x" stops at the x and fails, as do
// an empty text, a leading plus and a value too large for int. A minus sign parses, so callers
// check the range themselves. After a failure out may still have changed, as "12x" leaves 12 in
// it.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

}  // namespace

// On an error args is left whole, but options keeps what the arguments before the bad one set.
// When an argument is repeated, the last one wins.
std::string TakeHostArguments(std::vector<std::string>& args, HostOptions& options) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Advances i past the value so the loop doesn't see it as an argument. The next entry is taken
    // whatever it looks like: "--frames --pace" reads "--pace" as the number and fails.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--window") {
      options.Kind = HostKind::Window;
    } else if (arg == "--headless") {
      options.Kind = HostKind::Headless;
    } else if (arg == "--fixed-step") {
      options.FixedFrameTime = true;
    } else if (arg == "--pace") {
      options.PaceToRealTime = true;
    } else if (arg == "--scripted-input") {
      options.ScriptedInput = true;
    } else if (arg == "--frame-times") {
      int n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 0) return "--frame-times needs the frames to skip first (0 or more)";
      options.FrameTimesSkip = n;
    } else if (arg == "--frames") {
      int n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 0) return "--frames needs a number of frames (0 or more)";
      options.MaxFrames = n;
    } else if (arg == "--screenshot") {
      if (!value(v) || v.empty()) return "--screenshot needs a file path";
      options.ScreenshotPath = v;
    } else if (arg == "--safe-area") {
      int m[4] = {0, 0, 0, 0};
      std::size_t at = 0;
      bool ok = value(v);
      // For "0,141,0,102" the pieces end at 1, 5, 7 and 11, the last being the end of the text. A
      // fifth number would stay in the last piece, "102,5", and fail to parse; a missing comma
      // gives npos and ends the loop.
      for (int k = 0; ok && k < 4; ++k) {
        const std::size_t comma = k < 3 ? v.find(',', at) : v.size();
        ok = comma != std::string::npos && ParseInt(v.substr(at, comma - at), m[k]) && m[k] >= 0;
        at = comma + 1;
      }
      if (!ok) return "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels, e.g. 0,141,0,102";
      options.SafeInsets = {static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]),
                            static_cast<float>(m[3])};
    } else if (arg == "--size") {
      // A missing value takes the same path as a text without an x. "540x960" splits at 3, and a
      // second x lands in the height and fails there.
      const auto x = value(v) ? v.find('x') : std::string::npos;
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
          h <= 0)
        return "--size needs WIDTHxHEIGHT in pixels, e.g. 540x960";
      options.WindowWidth = w;
      options.WindowHeight = h;
      options.HeadlessScreenSize = Vec2(static_cast<float>(w), static_cast<float>(h));
    } else {
      rest.push_back(arg);
    }
  }
  args = std::move(rest);
  return {};
}

const char* HostArgumentsUsage() {
  return "[--window|--headless] [--frames N] [--screenshot PATH] [--size WxH] [--safe-area L,T,R,B] [--fixed-step] [--pace] [--scripted-input] [--frame-times SKIP]";
}

}  // namespace lr
