// The byte-level header checks.
#include "backend/server/HeaderChecks.h"

#include <arpa/inet.h>

#include <string>

namespace backend {

// Holds two independent checks. The scanner keeps its state between calls, so a line break at the
// end of one chunk and the blank that starts the next are still seen as a fold, and once done it
// ignores further bytes until Reset. The host check splits a value into host and remainder, and
// the remainder must be empty or a port.
void FoldScanner::Feed(std::string_view bytes) {
  for (char c : bytes) {
    switch (state) {
      case State::FirstLine:
        if (c == '\n') state = State::LineStart;
        break;
      case State::LineStart:
        if (c == ' ' || c == '\t') {
          folded = true;
          state = State::Done;
        } else if (c == '\r') {
          state = State::EmptyLine;
        } else {
          state = c == '\n' ? State::Done : State::InLine;
        }
        break;
      case State::InLine:
        if (c == '\n') state = State::LineStart;
        break;
      case State::EmptyLine:
        // "\r\n" ends the header; anything else is a malformed line that the parser refuses itself.
        state = c == '\n' ? State::Done : State::InLine;
        break;
      case State::Done:
        return;
    }
  }
}

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsPort(std::string_view port) {
  // Five digits keep the sum within 99999, so it cannot overflow; 65536 gets past this and fails
  // the last comparison. No digits at all pass as 0.
  if (port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535;
}

}  // namespace

bool IsOneHost(std::string_view value) {
  if (value.empty()) return false;
  std::string_view rest;
  if (value.front() == '[') {
    const std::size_t close = value.find(']');
    if (close == std::string_view::npos) return false;
    // inet_pton needs a terminated string, which a view does not promise.
    const std::string address(value.substr(1, close - 1));
    in6_addr scratch{};
    if (inet_pton(AF_INET6, address.c_str(), &scratch) != 1) return false;
    rest = value.substr(close + 1);
  } else {
    // The first colon splits, so an unbracketed "fe80::1" leaves ":1" as its port and is refused.
    const std::size_t colon = value.find(':');
    const std::string_view name = value.substr(0, colon);
    if (name.empty()) return false;
    for (char c : name)
      if (!IsNameChar(c)) return false;
    rest = colon == std::string_view::npos ? std::string_view() : value.substr(colon);
  }
  if (rest.empty()) return true;
  return rest.front() == ':' && IsPort(rest.substr(1));
}

}  // namespace backend
