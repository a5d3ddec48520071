// The web build's directory served beside the calls, over real HTTPS: what is reachable, what never is,
// and the headers a browser relies on. Requests are written byte for byte, since an HTTP client library
// would tidy the very targets these tests are about.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backend/server/StaticFiles.h"
#include "backend/server/TestServer.h"

namespace backend::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Writes a small site to a temporary directory, serves it with a real TestServer and checks the
// status, headers and body of the answers. Each test starts from the tree SetUp builds, starts a
// server over it, and sends hand-written requests through Get or Request, which hand back a parsed
// RawAnswer. The server has to be started before Get, because Get takes the port and the CA file
// from it. The files are shared with the running server: some tests rewrite or re-date them
// between requests and expect the next answer to follow. kSecret is written only outside the root,
// so finding it in a body means a path got out.
const std::string kSecret = "OUTSIDE-THE-WEB-ROOT";

// Status stays 0 when no complete header came back, so a failed connection shows up as a wrong
// status in the caller's check.
struct RawAnswer {
  int Status = 0;
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  // The lookup is exact, so `name` has to be given in lower case. A missing header reads as empty,
  // which lets a table row say "no Content-Encoding" with "".
  std::string Header(const std::string& name) const {
    auto it = Headers.find(name);
    return it == Headers.end() ? std::string() : it->second;
  }
  // Tells a header that is absent from one that is empty, which Header cannot do.
  bool Has(const std::string& name) const { return Headers.count(name) > 0; }
};

// One request on a fresh TLS connection, exactly as given, read until the server closes.
RawAnswer Request(std::uint16_t port, const std::string& caFile, const std::string& method, const std::string& target,
                  const std::string& extraHeaders = {}) {
  // Writing to a connection the server has already closed would otherwise end the whole test
  // process with a signal. The setting is process-wide and stays in force afterwards.
  signal(SIGPIPE, SIG_IGN);
  RawAnswer answer;
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Bounds each wait for data to five seconds: if the server neither answers nor closes, SSL_read
  // fails and the loop below ends with what has arrived, instead of hanging the test.
  timeval wait{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  SSL* ssl = SSL_new(ctx);
  SSL_set1_host(ssl, "127.0.0.1");
  SSL_set_fd(ssl, fd);
  std::string raw;
  // The handshake is tried only on a connected socket, and it fails if the certificate does not
  // verify against caFile. Either failure leaves `raw` empty and still runs the cleanup below.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && SSL_connect(ssl) == 1) {
    // "Connection: close" is what ends the read loop, as the server closes after this one answer.
    // The last "\r\n" is the blank line that ends the header, so each line in extraHeaders must
    // bring its own "\r\n".
    const std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                             extraHeaders + "\r\n";
    SSL_write(ssl, text.data(), static_cast<int>(text.size()));
    char chunk[16384];
    // A close, an error and a time-out all end the loop alike; what was read until then is still
    // parsed.
    for (int n; (n = SSL_read(ssl, chunk, sizeof chunk)) > 0;) raw.append(chunk, static_cast<std::size_t>(n));
  }
  // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it and close()
  // has to follow.
  SSL_free(ssl);
  close(fd);
  SSL_CTX_free(ctx);

  const std::size_t end = raw.find("\r\n\r\n");
  // Twelve characters are the least that hold a status: in "HTTP/1.1 404" the code takes positions
  // 9 to 11.
  if (end == std::string::npos || raw.size() < 12) return answer;
  answer.Status = std::stoi(raw.substr(9, 3));
  std::size_t line = raw.find("\r\n") + 2;
  // `end` is where the last header line's own "\r\n" starts, so that line is still parsed; then
  // `line` becomes end + 2 and the loop stops.
  while (line < end) {
    const std::size_t next = raw.find("\r\n", line);
    const std::string header = raw.substr(line, next - line);
    const std::size_t colon = header.find(':');
    std::string name = header.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Drops the spaces after the colon. When a name comes twice, the later value replaces the
    // earlier one.
    answer.Headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
    line = next + 2;
  }
  // The bytes are kept as they came, with no decoding of chunks or compression, so the tests can
  // compare a variant's exact contents.
  answer.Body = raw.substr(end + 4);
  return answer;
}

// Sets a file's modification time `seconds` from now.
void SetModified(const fs::path& path, int seconds) {
  // utimes takes the access time first and the modification time second; both get the same value.
  // A negative `seconds` sets them in the past. A failed ASSERT leaves only this helper, not the
  // test that called it.
  timeval when[2];
  gettimeofday(&when[0], nullptr);
  when[0].tv_sec += seconds;
  when[1] = when[0];
  ASSERT_EQ(utimes(path.c_str(), when), 0);
}

// A small web build, with a secret beside it and links that lead in and out.
class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside = dir.Path() / "private";
    root = dir.Path() / "site";
    fs::create_directories(outside);
    fs::create_directories(root / "sub");
    fs::create_directories(root / "api");
    WriteFile(outside / "secret.txt", kSecret);
    WriteFile(root / "index.html", "<!doctype html><title>index</title>");
    WriteFile(root / "app.js", "console.log('app');");
    // The length 8 is needed because the literal starts with a zero byte: without it the string
    // would end there and be empty.
    WriteFile(root / "game.wasm", std::string("\0asm\1\0\0\0", 8) + "plain-module");
    WriteFile(root / "game.wasm.br", "brotli-module");
    WriteFile(root / "game.wasm.gz", "gzip-module");
    // Has a gzip copy but no brotli one, for the fallback when a client prefers or accepts only
    // br.
    WriteFile(root / "only-gz.data", "plain-data");
    WriteFile(root / "only-gz.data.gz", "gzip-data");
    WriteFile(root / "sub" / "page.html", "<p>sub page</p>");
    // Exists on disk so that a 404 for /api/nope cannot come merely from a missing file.
    WriteFile(root / "api" / "nope", "a file the calls' paths must not reach");
    fs::create_symlink("app.js", root / "inside-link");
    // A relative link target is resolved from the link's own directory, so this leads from site/
    // to private/secret.txt.
    fs::create_symlink("../private/secret.txt", root / "out-link");
    fs::create_symlink(outside / "secret.txt", root / "absolute-link");
    fs::create_symlink("../private", root / "out-dir");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
  }

  // A second call replaces the server: the new one is built before the old one is destroyed, and
  // references to the old one become invalid. The files on disk stay as they are.
  TestServer& Server(bool isolation = false, std::string index = "index.html") {
    TestServerOptions options;
    options.WebRoot = root.string();
    options.WebIndex = std::move(index);
    options.WebCrossOriginIsolation = isolation;
    server = std::make_unique<TestServer>(std::move(options));
    return *server;
  }

  RawAnswer Get(const std::string& target, const std::string& headers = {}) {
    return Request(server->Port(), server->CaFile(), "GET", target, headers);
  }

  // Members are destroyed in reverse order, so `server` goes before the directory it serves.
  TempDir dir;
  fs::path root;
  fs::path outside;
  std::unique_ptr<TestServer> server;
};

// Well-formed targets that name nothing servable get 404, while those that cannot be parsed (no
// leading slash, a broken percent escape) get 400. Paths are not tidied either: /./app.js and
// /sub//page.html fail although both files exist.
TEST_F(StaticFilesTest, NothingOutsideTheDirectoryIsReachable) {
  Server();
  struct Case {
    std::string Target;
    int Status;
  };
  // Starts with a slash, so putting "/" before it gives an empty first segment, and substr(1)
  // gives a target with no leading slash.
  const std::string absoluteSecret = (outside / "secret.txt").string();
  const std::vector<Case> cases = {
      {"/../private/secret.txt", 404},
      {"/sub/../../private/secret.txt", 404},
      {"/%2e%2e/private/secret.txt", 404},
      {"/%2E%2e/private/secret.txt", 404},
      {"/.%2e/private/secret.txt", 404},
      {"/sub/..%2f..%2fprivate%2fsecret.txt", 404},
      {"/..%2fprivate/secret.txt", 404},
      {"/%252e%252e/private/secret.txt", 404},  // decoded once: a file literally named "%2e%2e"
      {"/..%252fprivate/secret.txt", 404},
      {"/" + absoluteSecret, 404},               // "//tmp/...": an empty segment
      {"/%2f" + absoluteSecret.substr(1), 404},  // an encoded leading slash
      {absoluteSecret.substr(1), 400},           // no leading slash at all
      {"https://127.0.0.1/../private/secret.txt", 400},
      {"/..\\private\\secret.txt", 404},
      {"/%5c..%5cprivate%5csecret.txt", 404},
      {"/app.js%00.html", 404},
      {"/app.js%0a", 404},
      {"/./app.js", 404},
      {"/sub//page.html", 404},
      {"/out-link", 404},
      {"/absolute-link", 404},
      {"/out-dir/secret.txt", 404},
      {"/sub", 404},    // a directory is never listed
      {"/sub/", 404},   // nor is one without an index page
      {"/pipe", 404},   // nor anything that is not a regular file (and opening it must not hang)
      {"/missing.js", 404},
      {"/%zz", 400},
      {"/app.js%2", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Target);
    const RawAnswer answer = Get(c.Target);
    EXPECT_EQ(answer.Status, c.Status);
    // Checked beside the status, so that an error answer carrying the secret would fail as well.
    EXPECT_THAT(answer.Body, Not(HasSubstr(kSecret)));
  }
  // The server is still serving after all that.
  EXPECT_EQ(Get("/app.js").Status, 200);
}

// Brotli wins over gzip whatever their order in the header, q=0 rules a coding out, and a coding
// named outright overrides "*": "*, br;q=0" yields gzip. The type follows the requested name, so
// game.wasm stays application/wasm when compressed, and inside-link, having no extension, is
// octet-stream although it leads to app.js.
TEST_F(StaticFilesTest, ServesFilesWithTheirTypesAndPrecompressedVariants) {
  Server();
  struct Case {
    std::string Target;
    std::string AcceptEncoding;  // empty: no header
    std::string Body;
    std::string Type;
    std::string Encoding;  // empty: no Content-Encoding
  };
  const std::string wasm = std::string("\0asm\1\0\0\0", 8) + "plain-module";
  const std::vector<Case> cases = {
      {"/", "", "<!doctype html><title>index</title>", "text/html; charset=utf-8", ""},
      {"/index.html", "", "<!doctype html><title>index</title>", "text/html; charset=utf-8", ""},
      {"/app.js", "", "console.log('app');", "text/javascript; charset=utf-8", ""},
      {"/app.js?v=2#top", "", "console.log('app');", "text/javascript; charset=utf-8", ""},
      {"/%61pp.js", "", "console.log('app');", "text/javascript; charset=utf-8", ""},
      {"/inside-link", "", "console.log('app');", "application/octet-stream", ""},
      {"/sub/page.html", "", "<p>sub page</p>", "text/html; charset=utf-8", ""},
      {"/game.wasm", "", wasm, "application/wasm", ""},
      {"/game.wasm", "identity", wasm, "application/wasm", ""},
      {"/game.wasm", "gzip", "gzip-module", "application/wasm", "gzip"},
      {"/game.wasm", "gzip, deflate, br", "brotli-module", "application/wasm", "br"},
      {"/game.wasm", "BR;q=0.5", "brotli-module", "application/wasm", "br"},
      {"/game.wasm", "br;q=0, gzip", "gzip-module", "application/wasm", "gzip"},
      {"/game.wasm", "gzip;q=0.000, br;q=0", wasm, "application/wasm", ""},
      {"/game.wasm", "*", "brotli-module", "application/wasm", "br"},
      {"/game.wasm", "*, br;q=0", "gzip-module", "application/wasm", "gzip"},
      {"/only-gz.data", "br, gzip", "gzip-data", "application/octet-stream", "gzip"},
      {"/only-gz.data", "br", "plain-data", "application/octet-stream", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Target + " with " + c.AcceptEncoding);
    const RawAnswer answer = Get(c.Target, c.AcceptEncoding.empty() ? "" : "Accept-Encoding: " + c.AcceptEncoding + "\r\n");
    EXPECT_EQ(answer.Status, 200);
    EXPECT_EQ(answer.Body, c.Body);
    EXPECT_EQ(answer.Header("content-type"), c.Type);
    EXPECT_EQ(answer.Header("content-encoding"), c.Encoding);
    // Expected even for files without a compressed copy, such as app.js.
    EXPECT_EQ(answer.Header("vary"), "Accept-Encoding");
    EXPECT_EQ(answer.Header("content-length"), std::to_string(c.Body.size()));
  }
}

TEST_F(StaticFilesTest, ACompressedCopyOlderThanItsFileIsNotServed) {
  Server();
  // The module was rebuilt after its copies were made; only the gzip copy was made again.
  WriteFile(root / "game.wasm", "rebuilt-module");
  // The module is now dated 10 seconds ahead and its gzip copy 20, while the brotli copy keeps its
  // time from SetUp. Brotli would be preferred but is older than the module, so gzip is served.
  // Explicit offsets are used because files written in quick succession may have nearly equal
  // times.
  SetModified(root / "game.wasm", 10);
  SetModified(root / "game.wasm.gz", 20);
  RawAnswer answer = Get("/game.wasm", "Accept-Encoding: br, gzip\r\n");
  EXPECT_EQ(answer.Body, "gzip-module");
  EXPECT_EQ(answer.Header("content-encoding"), "gzip");
  // Now the gzip copy is older than the module too, which leaves only the plain file.
  SetModified(root / "game.wasm.gz", -20);
  answer = Get("/game.wasm", "Accept-Encoding: br, gzip\r\n");
  EXPECT_EQ(answer.Body, "rebuilt-module");
  EXPECT_EQ(answer.Header("content-encoding"), "");
}

TEST_F(StaticFilesTest, HeadersOfAPageAndCrossOriginIsolationOnlyWhenAsked) {
  Server();
  RawAnswer page = Get("/");
  EXPECT_EQ(page.Header("cache-control"), "no-cache") << "the transport's no-store must give way";
  EXPECT_EQ(page.Header("x-content-type-options"), "nosniff");
  const std::string policy = page.Header("content-security-policy");
  EXPECT_THAT(policy, HasSubstr("default-src 'self'"));
  EXPECT_THAT(policy, HasSubstr("script-src 'self' 'wasm-unsafe-eval'"));
  EXPECT_THAT(policy, HasSubstr("connect-src 'self'"));
  EXPECT_THAT(policy, HasSubstr("object-src 'none'"));
  EXPECT_THAT(policy, Not(HasSubstr("unsafe-inline")));
  // The opening quote matters: the policy does contain 'wasm-unsafe-eval', which a search for
  // unsafe-eval' alone would match.
  EXPECT_THAT(policy, Not(HasSubstr("'unsafe-eval'")));
  EXPECT_FALSE(page.Has("cross-origin-opener-policy"));
  EXPECT_FALSE(page.Has("cross-origin-embedder-policy"));

  Server(true);
  page = Get("/game.wasm");
  EXPECT_EQ(page.Header("cross-origin-opener-policy"), "same-origin");
  EXPECT_EQ(page.Header("cross-origin-embedder-policy"), "require-corp");
}

TEST_F(StaticFilesTest, ValidatorsAnswerUnchangedFilesWith304) {
  Server();
  const RawAnswer first = Get("/app.js");
  const std::string tag = first.Header("etag");
  // A leading quote means a strong tag, as a weak one would start with W/. The weak case below
  // relies on this when it puts W/ in front.
  ASSERT_THAT(tag, ::testing::StartsWith("\""));
  ASSERT_FALSE(first.Header("last-modified").empty());

  struct Case {
    std::string What;
    std::string Headers;
    int Status;
  };
  const std::vector<Case> cases = {
      {"its tag", "If-None-Match: " + tag + "\r\n", 304},
      {"its tag, weak", "If-None-Match: W/" + tag + "\r\n", 304},
      {"its tag in a list", "If-None-Match: \"other\", " + tag + "\r\n", 304},
      {"any tag", "If-None-Match: *\r\n", 304},
      {"another tag", "If-None-Match: \"other\"\r\n", 200},
      {"its date", "If-Modified-Since: " + first.Header("last-modified") + "\r\n", 304},
      {"an older date", "If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT\r\n", 200},
      {"a date that cannot be read", "If-Modified-Since: yesterday\r\n", 200},
      {"the tag wins over the date", "If-None-Match: \"other\"\r\nIf-Modified-Since: " + first.Header("last-modified") + "\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const RawAnswer answer = Get("/app.js", c.Headers);
    EXPECT_EQ(answer.Status, c.Status);
    if (c.Status == 304) {
      EXPECT_EQ(answer.Body, "");
      EXPECT_EQ(answer.Header("etag"), tag);
    }
  }

  // A compressed variant is another representation, with a tag of its own.
  const std::string gzTag = Get("/game.wasm", "Accept-Encoding: gzip\r\n").Header("etag");
  const std::string plainTag = Get("/game.wasm").Header("etag");
  // If the two shared a tag, a client holding the gzip bytes could be told 304 when it asks for
  // the plain ones.
  EXPECT_NE(gzTag, plainTag);
  EXPECT_EQ(Get("/game.wasm", "If-None-Match: " + gzTag + "\r\n").Status, 200);

  // A rebuilt file (same size, new contents) is sent again.
  WriteFile(root / "app.js", "console.log('new');");
  // Both texts are 19 bytes long, so size cannot tell them apart; moving the time by 5 seconds
  // makes the change visible even at whole-second resolution.
  SetModified(root / "app.js", 5);
  const RawAnswer rebuilt = Get("/app.js", "If-None-Match: " + tag + "\r\n");
  EXPECT_EQ(rebuilt.Status, 200);
  EXPECT_EQ(rebuilt.Body, "console.log('new');");
}

TEST_F(StaticFilesTest, HeadAndOtherMethods) {
  Server();
  const RawAnswer head = Request(server->Port(), server->CaFile(), "HEAD", "/game.wasm");
  EXPECT_EQ(head.Status, 200);
  // The size of the plain module, 8 bytes of header plus the 12 of "plain-module", announced
  // although no body follows.
  EXPECT_EQ(head.Header("content-length"), "20");
  EXPECT_EQ(head.Header("content-type"), "application/wasm");
  EXPECT_EQ(head.Body, "");
  const RawAnswer post = Request(server->Port(), server->CaFile(), "POST", "/app.js", "Content-Length: 0\r\n");
  EXPECT_EQ(post.Status, 405);
  EXPECT_EQ(post.Header("allow"), "GET, HEAD");
}

TEST_F(StaticFilesTest, TheCallsKeepTheirPaths) {
  Server();
  EXPECT_EQ(Get("/healthz").Status, 200);
  const RawAnswer call = Get("/api/nope");
  EXPECT_EQ(call.Status, 404);
  EXPECT_THAT(call.Header("content-type"), HasSubstr("application/json"));
  EXPECT_THAT(call.Body, Not(HasSubstr("must not reach")));
  // The path belongs to a call that takes POST, so a GET is refused by method and not looked up as
  // a file.
  EXPECT_EQ(Request(server->Port(), server->CaFile(), "GET", "/api/Game/Login").Status, 405);
}

TEST_F(StaticFilesTest, OffUnlessConfigured) {
  // Leaves WebRoot at its default instead of going through Server(). SetUp has still written
  // index.html, and the JSON type shows that the 404 comes from the calls' side.
  server = std::make_unique<TestServer>();
  const RawAnswer answer = Get("/index.html");
  EXPECT_EQ(answer.Status, 404);
  EXPECT_THAT(answer.Header("content-type"), HasSubstr("application/json"));
}

TEST_F(StaticFilesTest, TheIndexPageIsConfigurable) {
  Server(false, "page.html");
  EXPECT_EQ(Get("/sub/").Body, "<p>sub page</p>");
  EXPECT_EQ(Get("/").Status, 404) << "no page.html at the top";
  // The index has to be one plain file name: empty, "..", and names with either kind of slash are
  // refused when StaticFiles is constructed, before any request.
  for (const std::string bad : {"", "..", "sub/page.html", "a\\b"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(StaticFiles({root.string(), bad, false}), ConfigError);
  }
}

TEST_F(StaticFilesTest, AnUnusableDirectoryIsAConfigError) {
  for (const fs::path& bad : {root / "missing", root / "app.js"}) {
    SCOPED_TRACE(bad.string());
    // Caught by hand because the message is checked too: it must name the setting at fault.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
      StaticFiles files({bad.string(), "index.html", false});
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_THAT(e.what(), HasSubstr("[server] web_root"));
    }
  }
}

}  // namespace
}  // namespace backend::test
