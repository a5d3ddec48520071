// Requests through curl: one configured request becomes a transfer for the background thread.
#include <algorithm>
#include <optional>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientInternal.h"
#include "platform/net/HttpTransferThread.h"
#include "platform/net/Utf8Text.h"

namespace lr {
namespace {

long Milliseconds(std::chrono::milliseconds limit) {
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(limit.count(), 1));
}

size_t OnAnswerBytes(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<detail::HttpTransfer*>(user);
  const size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(transfer.Easy.get(), CURLINFO_RESPONSE_CODE, &status);
  // Only a 2xx answer's text is ever handed out; other bodies are read past, not kept.
  if (status < 200 || status >= 300) return bytes;
  if (transfer.Received.size() + bytes > transfer.MaxResponseBytes) {
    transfer.TooLarge = true;
    return 0;  // anything short of the count aborts the transfer
  }
  transfer.Received.append(data, bytes);
  return bytes;
}

}  // namespace

int HttpClient::OpenTransfers() { return detail::HttpTransfer::Open(); }

namespace {

// Sets every option of the transfer; the failure that stops the request, if any.
std::optional<HttpFailure> Configure(detail::HttpTransfer& transfer, const std::string& url,
                                     const HttpClientOptions& options,
                                     const std::vector<std::pair<std::string, std::string>>& headers) {
  CURL* easy = transfer.Easy.get();
  if (!easy) return HttpFailure{HttpFailureKind::Other, "could not make a transfer handle"};

  CURLcode failed = CURLE_OK;
  const auto set = [&](CURLoption option, auto value) {
    if (failed == CURLE_OK) failed = curl_easy_setopt(easy, option, value);
  };

  bool callerSetExpect = false;
  for (const auto& [name, value] : headers) {
    callerSetExpect = callerSetExpect || detail::SameHeaderName(name, "Expect");
    // "Name:" alone would remove the header; "Name;" is how an empty value is sent.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = curl_slist_append(transfer.Headers.get(), line.c_str());
    if (!grown) return HttpFailure{HttpFailureKind::Other, "out of memory for the header list"};
    transfer.Headers.release();
    transfer.Headers.reset(grown);
  }
  if (!callerSetExpect) {
    // Larger bodies would otherwise wait for a "100 Continue" that many servers never send.
    curl_slist* grown = curl_slist_append(transfer.Headers.get(), "Expect:");
    if (!grown) return HttpFailure{HttpFailureKind::Other, "out of memory for the header list"};
    transfer.Headers.release();
    transfer.Headers.reset(grown);
  }

  set(CURLOPT_ERRORBUFFER, transfer.ErrorText.data());
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);  // signals are not safe on a background thread
  // A connection of its own for every request, never kept for the next: curl resends a request
  // whose reused connection turns out dead, and a resent POST would apply an update twice.
  set(CURLOPT_FRESH_CONNECT, 1L);
  set(CURLOPT_FORBID_REUSE, 1L);
  set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDS, transfer.Body.data());
  set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.Body.size()));
  set(CURLOPT_HTTPHEADER, transfer.Headers.get());
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!options.CaFile.empty()) set(CURLOPT_CAINFO, options.CaFile.c_str());
  set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.ConnectTimeout));
  set(CURLOPT_TIMEOUT_MS, Milliseconds(options.TotalTimeout));
  // Refuses an announced oversize answer at once; zero would mean no limit to curl.
  if (options.MaxResponseBytes > 0) {
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxResponseBytes));
  }
  set(CURLOPT_WRITEFUNCTION, &OnAnswerBytes);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (failed != CURLE_OK) {
    return HttpFailure{HttpFailureKind::InvalidRequest, std::string("bad request option: ") + curl_easy_strerror(failed)};
  }
  return std::nullopt;
}

}  // namespace

Task<HttpResult> HttpClient::Post(std::string_view url, std::string_view body) {
  auto& thread = detail::HttpTransferThread::Instance();  // before any handle: it initialises curl
  auto transfer = std::make_shared<detail::HttpTransfer>();
  Task<HttpResult> task = transfer->Source.GetTask();
  transfer->Body = encoding == TextEncoding::Utf8 ? AsUtf8Text(body) : std::string(body);
  transfer->Encoding = encoding;
  transfer->MaxResponseBytes = options.MaxResponseBytes;

  std::optional<HttpFailure> refused;
  if (badHeader) {
    refused = HttpFailure{HttpFailureKind::InvalidRequest, "a header name or value is malformed"};
  } else {
    refused = Configure(*transfer, std::string(url), options, headers);
  }
  if (refused) {
    // Still completes through the main-thread queue, like every other outcome.
    transfer->Complete(std::move(*refused));
    return task;
  }
  // An engine that closes while the request is in flight calls it off rather than waiting for it.
  transfer->Queue = CurrentMainThreadQueue();
  if (transfer->Queue) {
    transfer->Queue->BeginBackgroundWork();
    transfer->CountedAsBackgroundWork = true;
    transfer->Canceller = transfer->Queue->AddCanceller(
        [weak = std::weak_ptr<detail::HttpTransfer>(transfer)] {
          if (auto t = weak.lock()) detail::HttpTransferThread::Instance().Cancel(t);
        });
  }
  thread.Start(std::move(transfer));
  return task;
}

}  // namespace lr
