// The HTTP client of a build that has no transport to the network yet (the browser build until its
// fetch transport is in): every request is refused as a network that cannot be reached, answered
// through the main-thread queue as every outcome is, so the game meets its connection-error path.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/core/Task.h"
#include "platform/net/HttpClient.h"

namespace lr {
namespace {

std::atomic<int> liveClients{0};

std::mutex& DefaultsMutex() {
  static std::mutex mutex;
  return mutex;
}
HttpClientOptions& Defaults() {
  static HttpClientOptions options;
  return options;
}

bool BreaksHeaderBlock(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

}  // namespace

HttpClient::HttpClient() : options(DefaultOptions()) { ++liveClients; }
HttpClient::~HttpClient() { --liveClients; }

void HttpClient::SetDefaultOptions(HttpClientOptions value) {
  std::lock_guard lock(DefaultsMutex());
  Defaults() = std::move(value);
}

HttpClientOptions HttpClient::DefaultOptions() {
  std::lock_guard lock(DefaultsMutex());
  return Defaults();
}

void HttpClient::SetDefaultCaFile(std::string path) {
  std::lock_guard lock(DefaultsMutex());
  Defaults().CaFile = std::move(path);
}

void HttpClient::SetHeader(std::string_view name, std::string_view value) {
  if (name.empty() || name.find(':') != name.npos || BreaksHeaderBlock(name) || BreaksHeaderBlock(value)) {
    badHeader = true;
    return;
  }
  headers.emplace_back(std::string(name), std::string(value));
}

int HttpClient::LiveClients() { return liveClients.load(); }
int HttpClient::OpenTransfers() { return 0; }

Task<HttpResult> HttpClient::Post(std::string_view, std::string_view) {
  TaskSource<HttpResult> source;
  Task<HttpResult> task = source.GetTask();
  source.SetResult(HttpResult(HttpFailure{HttpFailureKind::NoNetwork, "this build has no network transport"}));
  return task;
}

}  // namespace lr
