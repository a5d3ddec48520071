// The lanerunner-server executable as an operator starts it: exit codes for bad configurations, the
// "listening on" and "metrics on" lines for port 0, and a clean stop on SIGTERM.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "backend/server/HttpsClient.h"
#include "backend/server/TestSupport.h"

namespace backend::test {
namespace {

using ::testing::HasSubstr;

// Starts the server executable as a child process and judges it by its exit code, its output and
// its HTTP answers. Config builds a working configuration around certificates made for the test;
// the failure cases damage one setting in it and expect the process to end by itself. The last
// test keeps the process running, takes the ports from its standard output, sends requests and
// then stops it with a signal. Certificates, configuration and database all lie in one temporary
// directory.
class ServerProcessTest : public ::testing::Test {
 protected:
  ServerProcessTest() : pki(MakeTestCertificates(dir.Path())) {}

  // extraServer lands inside the [server] section, so it must be whole lines. The text ends within
  // [store], and a caller can append a new section after it. Each call draws a new key and an IV
  // that differs from it.
  std::string Config(const std::string& extraServer = "") {
    const std::string key = RandomSecret();
    std::string iv = RandomSecret();
    while (iv == key) iv = RandomSecret();
    return "[server]\naddress = \"127.0.0.1\"\nport = 0\nthreads = 2\ncert_file = \"" + pki.CertFile.string() +
           "\"\nkey_file = \"" + pki.KeyFile.string() + "\"\n" + extraServer + "[payload]\nkey = \"" + key +
           "\"\niv = \"" + iv + "\"\n[store]\npath = \"" + (dir.Path() / "lr.sqlite").string() + "\"\n";
  }

  // Waits for the process to end, so it suits only configurations that the server refuses.
  ProcessResult Serve(const std::string& configText) {
    WriteFile(dir.Path() / "server.toml", configText);
    return ChildProcess::Run({LR_SERVER_EXE, "--config", (dir.Path() / "server.toml").string()});
  }

  // Declared before pki because members are initialised in this order and the certificates are
  // written into this directory.
  TempDir dir;
  CertificatePaths pki;
};

TEST_F(ServerProcessTest, UnusableConfigurationsExitWithTwo) {
  struct Case {
    std::string What;
    std::string Config;
    std::string Named;
  };
  // Each case breaks one thing and names the text the error must contain. ca.key is a real key
  // file, but it does not belong to server.crt, so only the comparison of the pair can reject it.
  const std::vector<Case> cases = {
      {"missing file", "", "cannot be read"},
      {"no payload IV", std::regex_replace(Config(), std::regex("iv = \"[A-Za-z0-9]+\"\n"), ""),
       "missing setting [payload] iv"},
      {"certificate file absent", std::regex_replace(Config(), std::regex("server\\.crt"), "absent.crt"),
       "[server] cert_file"},
      {"key of another certificate", std::regex_replace(Config(), std::regex("server\\.key"), "ca.key"),
       "[server] key_file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Removes the file left by the case before. An empty Config stands for no file at all, not for
    // an empty one.
    std::filesystem::remove(dir.Path() / "server.toml");
    const ProcessResult r = c.Config.empty()
                                ? ChildProcess::Run({LR_SERVER_EXE, "--config", (dir.Path() / "server.toml").string()})
                                : Serve(c.Config);
    EXPECT_EQ(r.ExitCode, 2) << r.Err;
    EXPECT_THAT(r.Err, HasSubstr(c.Named));
    // No port line may appear before the configuration has been accepted.
    EXPECT_EQ(r.Out, "");
  }
}

TEST_F(ServerProcessTest, WithoutConfigOptionItIsAUsageError) {
  const ProcessResult r = ChildProcess::Run({LR_SERVER_EXE});
  EXPECT_EQ(r.ExitCode, 64);
  EXPECT_THAT(r.Err, HasSubstr("--config"));
}

TEST_F(ServerProcessTest, ReportsItsPortsServesAndStopsOnSigterm) {
  WriteFile(dir.Path() / "server.toml", Config() + "[metrics]\nport = 0\n");
  ChildProcess server({LR_SERVER_EXE, "--config", (dir.Path() / "server.toml").string()});
  ASSERT_TRUE(server.Started()) << server.Err();

  // Waits for the port to be announced, so the requests below need no delay. The order is fixed:
  // this line first, the metrics line second.
  const std::string line = server.ReadLine();
  std::smatch match;
  const bool listening = std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:([0-9]+))"));
  EXPECT_TRUE(listening) << line << server.Err();
  if (listening) {
    HttpsClient client(pki.CaFile.string());
    const HttpAnswer health = client.Get("https://127.0.0.1:" + match[1].str() + "/healthz");
    EXPECT_EQ(health.Status, 200) << health.Error;
    // Metrics are served on their own port only, over plain HTTP.
    EXPECT_EQ(client.Get("https://127.0.0.1:" + match[1].str() + "/metrics").Status, 404);
  }
  const std::string metricsLine = server.ReadLine();
  const bool metrics = std::regex_match(metricsLine, match, std::regex(R"(metrics on 127\.0\.0\.1:([0-9]+))"));
  EXPECT_TRUE(metrics) << metricsLine << server.Err();
  if (metrics) {
    HttpsClient scraper(pki.CaFile.string());
    const HttpAnswer scraped = scraper.Get("http://127.0.0.1:" + match[1].str() + "/metrics");
    EXPECT_EQ(scraped.Status, 200) << scraped.Error;
    // Counts exactly the one health request made above; another one before this scrape would
    // change the number.
    EXPECT_THAT(scraped.Body, HasSubstr("lanerunner_requests_total{endpoint=\"health\",status=\"200\"} 1"));
  }

  server.Signal(SIGTERM);
  const ProcessResult stopped = server.Wait();
  ASSERT_TRUE(stopped.Exited);
  EXPECT_EQ(stopped.ExitCode, 0);
  // The log goes to standard error, apart from the port lines on standard output.
  const std::string& log = stopped.Err;
  EXPECT_THAT(log, HasSubstr("GET /healthz 200"));
  EXPECT_THAT(log, HasSubstr("stopping on SIGTERM"));
}

}  // namespace
}  // namespace backend::test
