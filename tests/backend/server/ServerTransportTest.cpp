// The transport around the calls: read deadlines, the per-client rate limit, store failures and the worker
// pool, against the real server over TLS.
#include <arpa/inet.h>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "GameData/Json.h"
#include "backend/server/HttpsClient.h"
#include "backend/server/RawTlsConnection.h"
#include "backend/server/TestServer.h"

namespace backend::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;

const std::string kFetchBody = R"({"PlayerId":null,"NickName":null})";

// Long enough that a loaded machine gets the handshake and the first bytes through well within it; the
// trickle below spaces its pieces far more closely than that.
constexpr std::chrono::milliseconds kShortReadTimeout{1000};

TestServerOptions ShortReadTimeout() {
  TestServerOptions options;
  options.ReadTimeout = kShortReadTimeout;
  return options;
}

TEST(ServerReadDeadlineTest, RequestsNotCompleteInTimeGet408) {
  TestServer server(ShortReadTimeout());
  const std::string head = "POST /api/Player/GetSetting HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 34\r\n";
  // Each piece of the trickle arrives a tenth of the deadline after the last, and there are more of them
  // than fit in it, so only a deadline on the whole request (not one per read) can stop it.
  std::vector<std::string> trickle = {"POST /api/", "Player/", "GetSetting", " HTTP/1.1\r\n"};
  for (int i = 0; i < 16; ++i) trickle.push_back("X-Slow-" + std::to_string(i) + ": 1\r\n");
  struct Case {
    std::string What;
    std::vector<std::string> Chunks;
  };
  const std::vector<Case> cases = {
      {"header cut off", {head}},
      {"body cut off", {head + "\r\n" + kFetchBody.substr(0, 10)}},
      {"header trickled in", trickle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Taken before connecting, so that it precedes the server's deadline whenever that starts.
    const Clock::time_point start = Clock::now();
    RawTlsConnection connection(server.Port(), server.CaFile());
    ASSERT_TRUE(connection.Connected());
    // The next piece goes once the last has waited its turn without an answer; an answer ends the sending,
    // so the test never writes into a connection the server has finished with.
    std::size_t sent = 0;
    for (const std::string& chunk : c.Chunks) {
      connection.Write(chunk);
      ++sent;
      if (connection.ServerSpoke(kShortReadTimeout / 10)) break;
    }
    const std::string answer = connection.ReadUntilClosed();
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 408"));
    EXPECT_THAT(answer, HasSubstr("Connection: close"));
    EXPECT_GE(Clock::now() - start, kShortReadTimeout);
    if (c.Chunks.size() > 1) {
      EXPECT_LT(sent, c.Chunks.size()) << "the deadline passed while pieces were still coming";
    }
  }
}

TEST(ServerReadDeadlineTest, IdleConnectionClosesWithoutAnswer) {
  TestServer server(ShortReadTimeout());
  const Clock::time_point start = Clock::now();
  RawTlsConnection connection(server.Port(), server.CaFile());
  ASSERT_TRUE(connection.Connected());
  EXPECT_EQ(connection.ReadUntilClosed(), "");
  EXPECT_GE(Clock::now() - start, kShortReadTimeout);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)) << "closed by the deadline, not the test's own time-out";
}

// A connection that never sends a byte has no TLS stream yet, but the same deadline.
TEST(ServerReadDeadlineTest, SilentConnectionIsClosedByTheDeadline) {
  TestServer server(ShortReadTimeout());
  const Clock::time_point start = Clock::now();
  const int fd = ConnectTcp(server.Port());
  ASSERT_GE(fd, 0);
  char byte;
  EXPECT_EQ(read(fd, &byte, 1), 0) << "closed, with nothing sent";
  close(fd);
  EXPECT_GE(Clock::now() - start, kShortReadTimeout);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)) << "closed by the deadline, not the test's own time-out";
}

TEST(ServerReadDeadlineTest, ACompleteRequestWithinTheDeadlineIsServed) {
  TestServer server(ShortReadTimeout());
  RawTlsConnection connection(server.Port(), server.CaFile());
  ASSERT_TRUE(connection.Connected());
  connection.Write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_THAT(connection.ReadUntilClosed(), StartsWith("HTTP/1.1 200"));
}

// The server's side of every connection to `port` in this process (the test server runs in it): sockets
// whose own port is the listening port and that have a peer.
std::vector<int> AcceptedSockets(std::uint16_t port) {
  std::vector<int> found;
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return found;
  while (const dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] == '.' || fd == dirfd(fds)) continue;
    sockaddr_in self{};
    sockaddr_in peer{};
    socklen_t selfLength = sizeof self;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLength) != 0 || self.sin_family != AF_INET) continue;
    if (ntohs(self.sin_port) != port) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;  // the listener
    found.push_back(fd);
  }
  closedir(fds);
  return found;
}

// With Nagle's algorithm on, the first answer of a TLS 1.3 connection waits behind the session tickets for
// the client's delayed acknowledgement: some 40 ms on every new connection.
TEST(ServerSocketTest, AcceptedConnectionsSendWithoutDelay) {
  TestServer server;
  RawTlsConnection first(server.Port(), server.CaFile());
  RawTlsConnection second(server.Port(), server.CaFile());
  ASSERT_TRUE(first.Connected() && second.Connected());
  first.Write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_TRUE(first.ServerSpoke(std::chrono::seconds(5)));
  const std::vector<int> accepted = AcceptedSockets(server.Port());
  ASSERT_EQ(accepted.size(), 2u);
  for (int fd : accepted) {
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0) << "socket " << fd;
  }
}

// Clients that open a connection for each request, several at once: every handshake goes through, however
// the readiness of their first bytes is reported.
TEST(ServerSocketTest, FreshConnectionsAreAllServed) {
  TestServer server;
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  constexpr int kClients = 8;
  constexpr int kEach = 50;
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        RawTlsConnection connection(server.Port(), server.CaFile());
        connection.Write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        if (connection.ReadUntilClosed().rfind("HTTP/1.1 200", 0) == 0) ++served;
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(served.load(), kClients * kEach);
}

// A request whose length the server and a balancer in front of it could read differently is refused and
// its connection closed, so that no second request can be hidden in its body.
TEST(ServerFramingTest, AmbiguousRequestsGet400AndClose) {
  TestServer server;
  const std::string smuggled = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", kFetchBody.size());
  const std::string chunkedFetch = size + ("\r\n" + kFetchBody + "\r\n0\r\n\r\n");
  struct Case {
    std::string What;
    std::string Request;
    std::string Answer;  // how the answer starts
  };
  auto post = [](const std::string& headers) { return "POST /api/Player/GetSetting HTTP/1.1\r\n" + headers + "\r\n"; };
  const std::vector<Case> cases = {
      {"chunked", post("Host: a\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n") + chunkedFetch, "HTTP/1.1 200"},
      {"chunked in other letter case", post("Host: a\r\nTransfer-Encoding: Chunked\r\nConnection: close\r\n") + chunkedFetch,
       "HTTP/1.1 200"},
      {"identity", post("Host: a\r\nTransfer-Encoding: identity\r\n") + smuggled, "HTTP/1.1 400"},
      {"gzip", post("Host: a\r\nTransfer-Encoding: gzip\r\n") + smuggled, "HTTP/1.1 400"},
      {"chunked, identity", post("Host: a\r\nTransfer-Encoding: chunked, identity\r\n") + smuggled, "HTTP/1.1 400"},
      {"xchunked", post("Host: a\r\nTransfer-Encoding: xchunked\r\n") + smuggled, "HTTP/1.1 400"},
      {"gzip, chunked", post("Host: a\r\nTransfer-Encoding: gzip, chunked\r\n") + chunkedFetch + smuggled, "HTTP/1.1 400"},
      {"two encoding lines", post("Host: a\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n") +
                                 chunkedFetch + smuggled, "HTTP/1.1 400"},
      {"length and encoding", post("Host: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n") + chunkedFetch +
                                  smuggled, "HTTP/1.1 400"},
      {"HTTP/1.1 without Host", "GET /healthz HTTP/1.1\r\n\r\n" + smuggled, "HTTP/1.1 400"},
      {"two Host lines", "GET /healthz HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + smuggled, "HTTP/1.1 400"},
      {"HTTP/1.0 needs no Host", "GET /healthz HTTP/1.0\r\n\r\n", "HTTP/1.0 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    RawTlsConnection connection(server.Port(), server.CaFile());
    ASSERT_TRUE(connection.Connected());
    connection.Write(c.Request);
    const std::string answer = connection.ReadUntilClosed();
    EXPECT_THAT(answer, StartsWith(c.Answer));
    if (c.Answer == "HTTP/1.1 400") {
      EXPECT_THAT(answer, HasSubstr("Connection: close"));
      EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "a second answer came: " << answer;
    }
  }
}

// Finds the statuses one after the other in a connection's answers; the place just past the start of the
// last one, or npos when one is missing.
std::size_t AfterAnswersInOrder(const std::string& answer, const std::vector<std::string>& statuses) {
  std::size_t at = 0;
  for (const std::string& status : statuses) {
    at = answer.find(status, at);
    if (at == std::string::npos) return at;
    ++at;
  }
  return at;
}

// A folded header line is joined to the one before it here but may be a header of its own to a proxy, and
// a Host value that lists hosts is what a proxy makes of two Host lines: both are refused with a close.
TEST(ServerFramingTest, FoldedLinesAndHostsThatAreNotOneHostGet400AndClose) {
  TestServer server;
  const std::string smuggled = "GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string chunkedFetch = "22\r\n" + kFetchBody + "\r\n0\r\n\r\n";
  auto get = [](const std::string& headers) { return "GET /healthz HTTP/1.1\r\n" + headers + "\r\n"; };
  auto close = [&](const std::string& headers) { return get(headers + "Connection: close\r\n"); };
  const std::string bodyOfFolds = "{\r\n \"PlayerId\":null,\r\n\t\"NickName\":null}";
  struct Case {
    std::string What;
    std::string Request;
    std::vector<std::string> Answers;  // the status lines, in order
  };
  const std::vector<Case> cases = {
      {"Transfer-Encoding folded onto its own line",
       "POST /api/Player/GetSetting HTTP/1.1\r\nHost: a\r\nTransfer-Encoding:\r\n chunked\r\n\r\n" + chunkedFetch +
           smuggled, {"HTTP/1.1 400"}},
      {"a value folded with a space", get("Host: a\r\nX-Note: one\r\n two\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"a value folded with a tab", get("Host: a\r\nX-Note: one\r\n\ttwo\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"the first header line indented", get(" Host: a\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"a folded request behind a good one", get("Host: a\r\n") + get("Host: a\r\nX-Note: one\r\n two\r\n") + smuggled,
       {"HTTP/1.1 200", "HTTP/1.1 400"}},
      {"spaces and tabs inside a value", close("Host: a\r\nX-Note: one two\t three\r\n"), {"HTTP/1.1 200"}},
      {"a body with lines that look folded",
       "POST /api/Player/GetSetting HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " +
           std::to_string(bodyOfFolds.size()) + "\r\n\r\n" + bodyOfFolds, {"HTTP/1.1 200"}},
      {"Host lists two hosts", get("Host: localhost, evil\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"Host lists two hosts without a space", get("Host: localhost,evil\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"Host empty", get("Host:\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"Host with a space inside", get("Host: local host\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"Host with a port beyond 65535", get("Host: localhost:65536\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"Host with a path", get("Host: localhost/evil\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"Host an IPv6 address without brackets", get("Host: ::1\r\n") + smuggled, {"HTTP/1.1 400"}},
      {"HTTP/1.0 with a Host list", "GET /healthz HTTP/1.0\r\nHost: a, b\r\n\r\n", {"HTTP/1.1 400"}},
      {"HTTP/1.0 with two Host lines", "GET /healthz HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", {"HTTP/1.1 400"}},
      {"Host a name and port", close("Host: game.example.org:8443\r\n"), {"HTTP/1.1 200"}},
      {"Host an IPv4 address", close("Host: 127.0.0.1\r\n"), {"HTTP/1.1 200"}},
      {"Host an IPv6 address and port", close("Host: [::1]:8443\r\n"), {"HTTP/1.1 200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    RawTlsConnection connection(server.Port(), server.CaFile());
    ASSERT_TRUE(connection.Connected());
    connection.Write(c.Request);
    const std::string answer = connection.ReadUntilClosed();
    const std::size_t at = AfterAnswersInOrder(answer, c.Answers);
    if (at == std::string::npos) {
      ADD_FAILURE() << "expected " << ::testing::PrintToString(c.Answers) << ", got: " << answer;
      continue;
    }
    EXPECT_EQ(answer.find("HTTP/1.", at), std::string::npos) << "more answers than expected: " << answer;
    if (c.Answers.back().find(" 400") != std::string::npos) {
      EXPECT_THAT(answer.substr(at), HasSubstr("Connection: close"));
    }
  }
}

TEST(ServerAccessLogTest, RefusalsBeforeTheBodyKeepMethodAndPath) {
  TestServer server;
  RawTlsConnection connection(server.Port(), server.CaFile());
  ASSERT_TRUE(connection.Connected());
  connection.Write("POST /api/Game/Update HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 999999\r\n\r\n");
  EXPECT_THAT(connection.ReadUntilClosed(), StartsWith("HTTP/1.1 413"));
  bool found = false;
  for (const std::string& line : server.LogLines()) found = found || line.find("POST /api/Game/Update 413") == 0;
  EXPECT_TRUE(found) << ::testing::PrintToString(server.LogLines());
}

// The gauge of open connections from /metrics.
long OpenConnections(HttpsClient& client, TestServer& server) {
  const std::string text = client.Get(server.MetricsUrl()).Body;
  const std::string name = "\nlanerunner_open_connections ";
  const std::size_t at = text.find(name);
  return at == std::string::npos ? -1 : std::stol(text.substr(at + name.size()));
}

// Clients that open connections and drop them, stop halfway, pipeline, or send too much: the server keeps
// answering a well-behaved client meanwhile, holds no connection it has no use for, and logs each refusal.
TEST(ServerHostileClientsTest, OthersAreServedAndNothingIsKept) {
  TestServerOptions options;
  options.ReadTimeout = std::chrono::milliseconds(1500);
  TestServer server(std::move(options));
  HttpsClient player(server.CaFile());
  std::atomic<bool> done{false};
  std::atomic<int> served{0};
  std::atomic<int> failed{0};
  std::atomic<long> slowestMs{0};
  std::thread steady([&] {
    while (!done) {
      const Clock::time_point sent = Clock::now();
      const HttpAnswer answer = player.Post(server.Url("/api/Player/GetSetting"), kFetchBody);
      const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
      slowestMs = std::max(slowestMs.load(), ms);
      (answer.Status == 200 ? served : failed)++;
    }
  });

  // Plain TCP connections opened and dropped before any TLS, and TLS connections dropped mid-header.
  for (int i = 0; i < 400; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.Port());
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (i % 2 == 0) (void)!write(fd, "\x16\x03\x01garbage", 10);
    close(fd);
  }
  for (int i = 0; i < 30; ++i) {
    RawTlsConnection dropped(server.Port(), server.CaFile());
    dropped.Write("POST /api/Game/Login HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\n{\"dataf");
  }
  // Held open halfway: each is closed by its deadline, however many there are.
  std::vector<std::unique_ptr<RawTlsConnection>> stalled;
  for (int i = 0; i < 20; ++i) {
    stalled.push_back(std::make_unique<RawTlsConnection>(server.Port(), server.CaFile()));
    stalled.back()->Write("GET /healthz HTTP/1.1\r\nHost: a\r\n");
  }
  struct Case {
    std::string What;
    std::string Request;
    std::vector<std::string> Answers;  // the status lines, in order
  };
  const std::string get = "GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::vector<Case> cases = {
      {"three pipelined requests", get + get + "GET /healthz HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
       {"HTTP/1.1 200", "HTTP/1.1 200", "HTTP/1.1 200"}},
      {"a header above the limit", "GET /healthz HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(9000, 'x') + "\r\n\r\n",
       {"HTTP/1.1 431"}},
      {"a body above the limit", "POST /api/Game/Login HTTP/1.1\r\nHost: a\r\nContent-Length: 5000\r\n\r\n" +
                                     std::string(5000, 'x'), {"HTTP/1.1 413"}},
      {"a chunked body above the limit", "POST /api/Game/Login HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
                                         "1388\r\n" + std::string(5000, 'x') + "\r\n0\r\n\r\n", {"HTTP/1.1 413"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    RawTlsConnection connection(server.Port(), server.CaFile());
    ASSERT_TRUE(connection.Connected());
    connection.Write(c.Request);
    const std::string answer = connection.ReadUntilClosed();
    const std::size_t at = AfterAnswersInOrder(answer, c.Answers);
    ASSERT_NE(at, std::string::npos) << answer;
    EXPECT_EQ(answer.find("HTTP/1.1", at), std::string::npos) << "more answers than requests: " << answer;
  }
  // The stalled ones are answered 408 and closed by their deadline.
  for (auto& connection : stalled) EXPECT_THAT(connection->ReadUntilClosed(), StartsWith("HTTP/1.1 408"));
  stalled.clear();
  done = true;
  steady.join();
  EXPECT_GT(served.load(), 0);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_LT(slowestMs.load(), 2000) << "the steady client waited behind the others";

  // Nothing is kept open but the connections still in use (the player's, the one asking).
  HttpsClient asking(server.CaFile());
  long open = -1;
  for (int i = 0; i < 50 && (open = OpenConnections(asking, server)) > 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(open, 2);
  EXPECT_GE(open, 1);
  // Each refusal has its line, with method and path.
  const std::vector<std::string> lines = server.LogLines();
  for (const std::string expected : {"GET /healthz 431", "POST /api/Game/Login 413", "GET /healthz 408"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(expected, 0) == 0; }))
        << expected;
  }
}

long Sample(HttpsClient& client, TestServer& server, const std::string& name) {
  const std::string text = client.Get(server.MetricsUrl()).Body;
  const std::size_t at = text.find("\n" + name + " ");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + name.size() + 2));
}

// Connections past a limit are closed at accept, counted and logged; others are served meanwhile, and a
// closed connection makes room again.
TEST(ServerConnectionLimitTest, ConnectionsPastALimitAreRefusedAtAccept) {
  struct Case {
    std::string What;
    std::size_t MaxTotal;
    std::size_t MaxPerAddress;
    std::vector<std::string> Held;  // silent connections from these addresses
    std::string Refused;            // a connection from here is closed
    std::string Served;             // and one from here is served meanwhile (empty: none can be)
    std::string Limit;
  };
  const std::vector<Case> cases = {
      {"from one address", 0, 3, {"127.0.0.1", "127.0.0.1", "127.0.0.1"}, "127.0.0.1", "127.0.0.2",
       "max_connections_per_address = 3"},
      {"in all", 3, 0, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}, "127.0.0.4", "", "max_connections = 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TestServerOptions options;
    options.MaxConnections = c.MaxTotal;
    options.MaxConnectionsPerAddress = c.MaxPerAddress;
    TestServer server(std::move(options));
    HttpsClient scraper(server.CaFile());
    std::vector<int> held;
    for (const std::string& address : c.Held) held.push_back(ConnectTcp(server.Port(), address));
    for (int fd : held) ASSERT_GE(fd, 0);
    long open = -1;
    for (int i = 0; i < 100 && (open = OpenConnections(scraper, server)) < static_cast<long>(held.size()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(open, static_cast<long>(held.size()));

    EXPECT_FALSE(RawTlsConnection(server.Port(), server.CaFile(), c.Refused).Connected());
    if (!c.Served.empty()) {
      HttpsClient other(server.CaFile(), c.Served);
      EXPECT_EQ(other.Get(server.Url("/healthz")).Status, 200);
    }
    const std::string label = c.MaxTotal > 0 ? "total" : "per_address";
    EXPECT_EQ(Sample(scraper, server, "lanerunner_connections_refused_total{limit=\"" + label + "\"}"), 1);
    const std::vector<std::string> lines = server.LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find("connections refused: 1 at the limit " + c.Limit) == 0; }),
              1)
        << ::testing::PrintToString(lines);

    // Once one of them closes, the refused address gets in.
    close(held.back());
    held.pop_back();
    bool admitted = false;
    for (int i = 0; i < 100 && !admitted; ++i) {
      admitted = RawTlsConnection(server.Port(), server.CaFile(), c.Refused).Connected();
      if (!admitted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(admitted);
    for (int fd : held) close(fd);
  }
}

TEST(ServerRateLimitTest, EachClientAddressHasItsOwnBucket) {
  TestServerOptions options;
  options.RatePerSecond = 0.01;  // practically no refill during the test
  options.RateBurst = 3;
  TestServer server(std::move(options));
  HttpsClient first(server.CaFile(), "127.0.0.1");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first.Post(server.Url("/api/Player/GetSetting"), kFetchBody).Status, 200) << i;
  const HttpAnswer limited = first.Post(server.Url("/api/Player/GetSetting"), kFetchBody);
  EXPECT_EQ(limited.Status, 429);
  EXPECT_EQ(limited.Header("retry-after"), "100");
  EXPECT_THAT(limited.Body, HasSubstr("\"error\""));
  // A monitor that shares the address with players is still answered, and its checks take no tokens.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(first.Get(server.Url("/healthz")).Status, 200) << i;
  EXPECT_EQ(first.Post(server.Url("/api/Player/GetSetting"), kFetchBody).Status, 429);

  HttpsClient second(server.CaFile(), "127.0.0.2");
  EXPECT_EQ(second.Post(server.Url("/api/Player/GetSetting"), kFetchBody).Status, 200);
}

// A store whose database is gone: every call fails as the real ones do when the connection breaks.
class BrokenStore : public Store {
 public:
  [[noreturn]] static void Fail() {
    throw StoreError("could not reach the database\nDETAIL: Key (nick_name)=(PrivateNick) already exists.");
  }
  std::optional<PlayerRecord> FindPlayer(std::string_view) override { Fail(); }
  RegisterOutcome Register(std::string_view, std::string_view, std::int32_t) override { Fail(); }
  UpdateOutcome ApplyUpdate(const ProfileUpdate&) override { Fail(); }
  std::vector<PlayerRecord> Leaderboard(int) override { Fail(); }
  std::vector<PlayerRecord> ListPlayers(int, int) override { Fail(); }
  bool SetEnergy(std::string_view, std::int32_t) override { Fail(); }
  bool SetUnlimitedEnergy(std::string_view, bool) override { Fail(); }
  std::map<std::string, std::string> Tuning() override { Fail(); }
  void SetTuning(std::string_view, std::string_view) override { Fail(); }
  void SeedTuning(const std::map<std::string, std::string>&) override { Fail(); }
};

TEST(ServerStoreFailureTest, StoreFailuresAnswer503AndLogOnlyTheFirstLine) {
  TestServerOptions options;
  options.CustomStore = std::make_unique<BrokenStore>();
  TestServer server(std::move(options));
  HttpsClient client(server.CaFile());

  const HttpAnswer health = client.Get(server.Url("/healthz"));
  EXPECT_EQ(health.Status, 503);
  EXPECT_THAT(health.Body, HasSubstr("\"store\":false"));
  const std::string login = TestServer::Envelope(GameData::ToJson(GameData::SendData{"someone", std::nullopt}));
  const std::vector<std::pair<std::string, std::string>> calls = {{"/api/Game/Login", login},
                                                                  {"/api/Player/GetSetting", kFetchBody},
                                                                  {"/api/Player/GetLeaderBoard", kFetchBody}};
  for (const auto& [path, body] : calls) {
    SCOPED_TRACE(path);
    const HttpAnswer answer = client.Post(server.Url(path), body);
    EXPECT_EQ(answer.Status, 503);
    EXPECT_THAT(answer.Body, ::testing::Not(HasSubstr("database"))) << "the cause stays in the log";
  }
  EXPECT_THAT(client.Get(server.MetricsUrl()).Body, HasSubstr("\nlanerunner_store_errors_total 4\n"));
  bool logged = false;
  for (const std::string& line : server.LogLines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr("PrivateNick")));
    logged = logged || line.find("could not reach the database") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

// Delegates to a real store, but holds the login of one player until the test lets it go.
class GatedStore : public Store {
 public:
  GatedStore(std::unique_ptr<Store> real, std::shared_future<void> opened) : inner(std::move(real)), gate(std::move(opened)) {}
  std::promise<void> Entered;

  std::optional<PlayerRecord> FindPlayer(std::string_view id) override {
    if (id == "held") {
      Entered.set_value();
      gate.wait();
    }
    return inner->FindPlayer(id);
  }
  RegisterOutcome Register(std::string_view id, std::string_view nick, std::int32_t energy) override {
    return inner->Register(id, nick, energy);
  }
  UpdateOutcome ApplyUpdate(const ProfileUpdate& u) override { return inner->ApplyUpdate(u); }
  std::vector<PlayerRecord> Leaderboard(int limit) override { return inner->Leaderboard(limit); }
  std::vector<PlayerRecord> ListPlayers(int offset, int limit) override { return inner->ListPlayers(offset, limit); }
  bool SetEnergy(std::string_view id, std::int32_t e) override { return inner->SetEnergy(id, e); }
  bool SetUnlimitedEnergy(std::string_view id, bool u) override { return inner->SetUnlimitedEnergy(id, u); }
  std::map<std::string, std::string> Tuning() override { return inner->Tuning(); }
  void SetTuning(std::string_view k, std::string_view v) override { inner->SetTuning(k, v); }
  void SeedTuning(const std::map<std::string, std::string>& d) override { inner->SeedTuning(d); }

 private:
  std::unique_ptr<Store> inner;
  std::shared_future<void> gate;
};

TEST(ServerWorkerTest, ABlockedStoreCallDoesNotHoldUpOtherConnections) {
  TempDir dir;
  std::promise<void> release;
  auto gated = std::make_unique<GatedStore>(OpenSqliteStore((dir.Path() / "s.sqlite").string()),
                                            release.get_future().share());
  GatedStore& store = *gated;
  std::future<void> entered = store.Entered.get_future();
  TestServerOptions options;
  options.CustomStore = std::move(gated);
  TestServer server(std::move(options));

  std::future<HttpAnswer> held = std::async(std::launch::async, [&] {
    HttpsClient client(server.CaFile());
    return client.Post(server.Url("/api/Game/Login"),
                       TestServer::Envelope(GameData::ToJson(GameData::SendData{"held", std::nullopt})));
  });
  ASSERT_EQ(entered.wait_for(std::chrono::seconds(10)), std::future_status::ready);

  HttpsClient other(server.CaFile());
  EXPECT_EQ(other.Post(server.Url("/api/Player/GetSetting"), kFetchBody).Status, 200);
  EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "the held call is still held";

  release.set_value();
  EXPECT_EQ(held.get().Status, 200);
}

}  // namespace
}  // namespace backend::test
