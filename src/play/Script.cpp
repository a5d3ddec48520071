// Parsing and writing of input scripts.
#include "play/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace play {

namespace {

// Splits at spaces and tabs into at most maxWords words: "5 button a b" with 3 gives "5", "button"
// and "a b". The words are views into the line, so its text must outlive them.
std::vector<std::string_view> Words(std::string_view line, std::size_t maxWords) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (words.size() + 1 == maxWords) {  // the last word takes the rest of the line, spaces included
      std::size_t end = line.size();
      while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
      words.push_back(line.substr(i, end - i));
      break;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The whole word must be digits; a sign other than minus, a fraction or an overflow fails in
// from_chars, and a negative number fails the last test.
bool ParseFrame(std::string_view word, long long& frame) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), frame);
  return ec == std::errc{} && end == word.data() + word.size() && frame >= 0;
}

bool ParseCoordinate(std::string_view word, float& value) {
  // strtof needs a terminated string, while the view ends in the middle of the script's text.
  std::string copy(word);
  char* end = nullptr;
  value = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(value);
}

struct KindName {
  std::string_view Name;
  InputKind Kind;
};
// Both ParseScript and KindNameOf use this table. A kind without a row here would be written as
// "?", which the parser rejects.
constexpr KindName kinds[] = {
    {"press", InputKind::Press}, {"move", InputKind::Move},     {"release", InputKind::Release},
    {"swipe", InputKind::Swipe}, {"tap", InputKind::Tap},       {"button", InputKind::Button},
    {"type", InputKind::Type},   {"focus-lost", InputKind::FocusLost}, {"back", InputKind::Back},
    {"quit", InputKind::Quit},
};

std::string_view KindNameOf(InputKind kind) {
  for (const auto& k : kinds)
    if (k.Kind == kind) return k.Name;
  return "?";
}

std::string FormatCoordinate(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

const char* SwipeWayName(SwipeWay way) {
  switch (way) {
    case SwipeWay::Up: return "up";
    case SwipeWay::Down: return "down";
    case SwipeWay::Left: return "left";
    case SwipeWay::Right: return "right";
  }
  return "?";
}

// Stops at the first bad line and returns its number, counted from 1 with blank and comment lines
// included. Option lines add up, while a later trace-hash replaces an earlier one.
std::variant<Script, ScriptError> ParseScript(std::string_view text) {
  Script script;
  int lineNumber = 0;
  long long lastFrame = 0;
  std::size_t start = 0;
  // start may equal the size: an empty text, or one ending in a line break, still yields a last
  // empty line, which is skipped as blank.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Words does not split at a carriage return, so without this a script with Windows line ends
    // would fail on words such as "up\r".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](std::string message) { return ScriptError{lineNumber, std::move(message)}; };

    const auto first = Words(line, 2);
    if (first.empty() || first[0].front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    if (first[0] == "option") {
      if (!script.Inputs.empty()) return fail("options must come before the first input");
      if (first.size() < 2) return fail("an option line needs an argument");
      for (auto w : Words(first[1], 1000)) script.Options.emplace_back(w);
    } else if (first[0] == "trace-hash") {
      // first[1] is the whole rest of the line, so a space inside it means a second value.
      if (first.size() < 2 || first[1].find(' ') != std::string_view::npos)
        return fail("trace-hash takes one value");
      script.TraceHash = std::string(first[1]);
    } else {
      ScriptInput input;
      if (!ParseFrame(first[0], input.Frame))
        return fail("\"" + std::string(first[0]) + "\" is not a frame number (a whole number, 0 or more)");
      // Equal frames are allowed, so several inputs can share one. ScriptSource::InputsFor walks
      // the list once from the front and relies on frames never going back.
      if (input.Frame < lastFrame)
        return fail("frame " + std::to_string(input.Frame) + " comes after frame " + std::to_string(lastFrame));
      lastFrame = input.Frame;
      // The text of "type" is the rest of the line; every other kind splits into words.
      const auto head = Words(line, 3);
      if (head.size() < 2) return fail("an input is missing after the frame number");
      const KindName* kind = nullptr;
      for (const auto& k : kinds)
        if (k.Name == head[1]) kind = &k;
      if (!kind)
        return fail("unknown input \"" + std::string(head[1]) +
                    "\" (press, move, release, swipe, tap, button, type, focus-lost, back, quit)");
      input.Kind = kind->Kind;
      // Kinds without arguments have no third word, and an empty list then lets the checks below
      // count them all the same way.
      const auto args = head.size() > 2 ? Words(head[2], 1000) : std::vector<std::string_view>{};
      switch (input.Kind) {
        case InputKind::Press:
        case InputKind::Move:
        case InputKind::Release:
          if (args.size() != 2 || !ParseCoordinate(args[0], input.X) || !ParseCoordinate(args[1], input.Y))
            return fail(std::string(kind->Name) + " takes two numbers: X Y in screen pixels");
          break;
        case InputKind::Swipe: {
          bool known = false;
          for (SwipeWay w : {SwipeWay::Up, SwipeWay::Down, SwipeWay::Left, SwipeWay::Right})
            if (args.size() == 1 && args[0] == SwipeWayName(w)) input.Way = w, known = true;
          if (!known) return fail("swipe takes one of up, down, left, right");
          break;
        }
        case InputKind::Button:
          if (args.size() != 1) return fail("button takes one name (a handler such as PlayGame, or accept, reject, ok)");
          input.Text = std::string(args[0]);
          break;
        case InputKind::Type: {
          // The text is the rest of the line after the one space that follows "type", spaces and all.
          const std::size_t after = static_cast<std::size_t>(head[1].data() - line.data()) + head[1].size();
          // head[1] points into line, so the pointer difference gives its place. In "12 type  hi"
          // the word starts at 3 and after is 7; the text from 8 on is " hi", keeping its second
          // space. At least one character must follow the separating space.
          if (line.size() < after + 2) return fail("type needs the text to type");
          input.Text = std::string(line.substr(after + 1));
          break;
        }
        case InputKind::Tap:
        case InputKind::FocusLost:
        case InputKind::Back:
        case InputKind::Quit:
          if (!args.empty()) return fail(std::string(kind->Name) + " takes nothing after it");
          break;
      }
      script.Inputs.push_back(std::move(input));
    }
    if (end == text.size()) break;
  }
  return script;
}

// Writes what ParseScript reads back: options first, since it refuses them after an input. A typed
// text must hold no line break, or its remainder would be read as a line of its own.
std::string FormatScript(const Script& script) {
  std::ostringstream out;
  if (!script.Options.empty()) {
    out << "option";
    // Options are joined by spaces and split at blanks on reading, so one that contains a blank
    // would come back as two.
    for (const auto& o : script.Options) out << ' ' << o;
    out << '\n';
  }
  for (const auto& in : script.Inputs) {
    out << in.Frame << ' ' << KindNameOf(in.Kind);
    switch (in.Kind) {
      case InputKind::Press:
      case InputKind::Move:
      case InputKind::Release: out << ' ' << FormatCoordinate(in.X) << ' ' << FormatCoordinate(in.Y); break;
      case InputKind::Swipe: out << ' ' << SwipeWayName(in.Way); break;
      case InputKind::Button:
      // Exactly one space goes before the text, matching the one the parser drops, so leading and
      // trailing spaces of typed text survive.
      case InputKind::Type: out << ' ' << in.Text; break;
      default: break;
    }
    out << '\n';
  }
  if (script.TraceHash) out << "trace-hash " << *script.TraceHash << '\n';
  return out.str();
}

}  // namespace play
