// The fold scanner on raw header bytes, whole and as they may arrive: split anywhere, one byte at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/server/HeaderChecks.h"

namespace backend {
namespace {

TEST(FoldScannerTest, FindsFoldedLinesInTheHeaderOnlyHoweverTheBytesArrive) {
  struct Case {
    std::string What;
    std::string Bytes;
    bool Folded;
  };
  const std::string line = "GET / HTTP/1.1\r\n";
  const std::vector<Case> cases = {
      {"plain header", line + "Host: a\r\nX-A: b c\t d\r\n\r\n", false},
      {"folded with a space", line + "Host: a\r\nX-A: b\r\n c\r\n\r\n", true},
      {"folded with a tab", line + "Host: a\r\nX-A: b\r\n\tc\r\n\r\n", true},
      {"folded onto an empty value", line + "Transfer-Encoding:\r\n chunked\r\n\r\n", true},
      {"the first header line indented", line + " Host: a\r\n\r\n", true},
      {"a space in the request line", "GET /a b HTTP/1.1\r\nHost: a\r\n\r\n", false},
      {"indented lines in the body", line + "Host: a\r\nContent-Length: 9\r\n\r\n{\r\n \"a\":1}\r\n  ", false},
      {"a header not yet complete", line + "Host: a\r\nX-A: b\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FoldScanner whole;
    whole.Feed(c.Bytes);
    EXPECT_EQ(whole.Folded(), c.Folded);
    FoldScanner trickled;
    for (char byte : c.Bytes) trickled.Feed(std::string(1, byte));
    EXPECT_EQ(trickled.Folded(), c.Folded) << "one byte at a time";
    // A scanner reset for the next request forgets what it saw.
    whole.Reset();
    whole.Feed(line + "Host: a\r\n\r\n");
    EXPECT_FALSE(whole.Folded());
  }
}

}  // namespace
}  // namespace backend
