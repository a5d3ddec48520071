// The background thread that runs every HTTP transfer side by side on one curl multi handle, and
// the transfer record it runs. Internal to the net facility; nothing outside it includes this.
#pragma once

#include <curl/curl.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Task.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResult.h"

namespace lr::detail {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Everything one request needs while it is in flight; the client that made it may be gone.
struct HttpTransfer {
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Releases the curl handle and header list (once).
  void Release();
  // Releases, then completes the task with result.
  void Complete(HttpResult result);
  // Transfers whose curl handle is not yet released.
  static int Open();

  std::unique_ptr<CURL, EasyHandleDeleter> Easy;
  std::unique_ptr<curl_slist, HeaderListDeleter> Headers;
  std::string Body;
  std::string Received;
  std::size_t MaxResponseBytes = 0;
  bool TooLarge = false;
  TextEncoding Encoding = TextEncoding::Utf8;
  std::array<char, CURL_ERROR_SIZE> ErrorText{};
  TaskSource<HttpResult> Source;
  // The engine queue the answer goes to, and how its close calls this request off.
  std::shared_ptr<MainThreadQueue> Queue;
  std::uint64_t Canceller = 0;
  bool CountedAsBackgroundWork = false;
  std::atomic<bool> Completed{false};
};

class HttpTransferThread {
 public:
  // The one thread of the process, started on first use and stopped at exit.
  static HttpTransferThread& Instance();
  ~HttpTransferThread();

  // Hands a configured transfer over; it completes from the background thread.
  void Start(std::shared_ptr<HttpTransfer> transfer);
  // Ends the transfer now with a failure, unless it has completed already; returns once it has completed.
  void Cancel(const std::shared_ptr<HttpTransfer>& transfer);

 private:
  HttpTransferThread();
  void Run();
  void Finish(CURL* easy, CURLcode code);

  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpTransfer>> incoming;
  std::vector<std::shared_ptr<HttpTransfer>> cancelled;
  std::condition_variable completed;
  bool stopping = false;
  std::map<CURL*, std::shared_ptr<HttpTransfer>> running;  // the background thread's alone
  std::thread worker;
};

// What a finished transfer amounts to.
HttpResult ClassifyTransfer(HttpTransfer& transfer, CURLcode code);

}  // namespace lr::detail
