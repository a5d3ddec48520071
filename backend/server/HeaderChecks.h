// Checks on a request's header that the HTTP parser does not make: folded header lines and the form of the
// Host value. Standard library only; the transport feeds them the raw bytes and the parsed values.
#pragma once

#include <cstddef>
#include <string_view>

namespace backend {

// Watches the raw bytes of one request's header section, from the first byte of its request line, for a
// folded line: a header line that starts with a space or a tab. The parser joins such a line to the one
// before it, where a proxy in front of us may read it as a header of its own (or drop it), so a folded
// "Transfer-Encoding" could frame the request differently there than here. Stops at the empty line that
// ends the header, so the body is never looked at.
class FoldScanner {
 public:
  void Reset() { *this = FoldScanner{}; }
  // The next bytes of the request as they arrive, in order; any split between calls.
  void Feed(std::string_view bytes);
  bool Folded() const { return folded; }

 private:
  enum class State { FirstLine, LineStart, InLine, EmptyLine, Done };
  State state = State::FirstLine;
  bool folded = false;
};

// Whether a Host value names one host: a DNS name or IPv4 address (letters, digits, '-', '.', '_', '~'),
// or an IPv6 address in brackets, optionally followed by ':' and a port of up to five digits no larger than
// 65535. Refuses an empty value and lists ("localhost, evil"), which a proxy may have joined from two lines.
bool IsOneHost(std::string_view value);

}  // namespace backend
