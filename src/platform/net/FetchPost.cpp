// Requests through the browser's fetch, for the web build. The browser runs them beside the page's own
// work and calls back between frames, on the main thread, which is where the game's continuations run
// anyway. Same rules as the desktop transport where the browser lets us keep them: https only, no
// redirect followed, the size cap, the time limit; on top, the browser sends nothing to another origin
// (the game's backend serves the page). The browser checks certificates against its own trust, so the CA
// file is not used, and it has no separate connect limit: the total limit covers the connection too.
#include <emscripten.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientInternal.h"
#include "platform/net/Utf8Text.h"

namespace lr {
namespace {

// How a fetch ended, as the page's side reports it.
enum FetchOutcome : int {
  Answered = 0,     // a status came, and for a 2xx answer its whole body (waiting to be taken)
  Offline = 1,      // the browser knows it has no network
  Unreachable = 2,  // the request got no answer: nothing listens, the name does not resolve, TLS refused
  TimedOut = 3,
  TooLarge = 4,
  Redirected = 5,
  Refused = 6,      // not sent: a header the browser rejects, another origin, a malformed address
  Broken = 7,       // the answer began and then failed
};

struct FetchRequest {
  TaskSource<HttpResult> Source;
  std::shared_ptr<MainThreadQueue> Queue;
  std::uint64_t Canceller = 0;
  bool CountedAsBackgroundWork = false;
  TextEncoding Encoding = TextEncoding::Utf8;
  std::size_t MaxResponseBytes = 0;
};

std::map<int, std::unique_ptr<FetchRequest>>& InFlight() {
  static std::map<int, std::unique_ptr<FetchRequest>> requests;
  return requests;
}

void Complete(int id, HttpResult result) {
  auto found = InFlight().find(id);
  if (found == InFlight().end()) return;
  std::unique_ptr<FetchRequest> request = std::move(found->second);
  InFlight().erase(found);
  if (request->Queue) request->Queue->RemoveCanceller(request->Canceller);
  request->Source.SetResult(std::move(result));
  if (request->Queue && request->CountedAsBackgroundWork) request->Queue->EndBackgroundWork();
}

// headers: name and value on lines of their own, one after the other.
EM_JS(void, lr_fetch_start, (int id, const char* urlText, const char* headerLines, const char* body, int bodyLength,
                             int timeoutMs, int maxBytes), {
  const requests = Module.lrFetches || (Module.lrFetches = new Map());
  const entry = {controller: new AbortController(), data: null, timer: 0, timedOut: false};
  requests.set(id, entry);
  // A call-off from the game removes the entry first; whatever the browser says after that is dropped.
  const finish = (outcome, status, data) => {
    if (requests.get(id) !== entry) return;
    clearTimeout(entry.timer);
    entry.data = data;
    Module["_lr_fetch_finished"](id, outcome, status, data ? data.length : 0);
    requests.delete(id);
  };
  const url = UTF8ToString(urlText);
  const headers = new Headers();
  let target;
  try {
    target = new URL(url, location.href);
    const lines = UTF8ToString(headerLines).split("\n");
    for (let i = 0; i + 1 < lines.length; i += 2) headers.append(lines[i], lines[i + 1]);
  } catch (e) {
    setTimeout(() => finish(6, 0, null));
    return;
  }
  if (target.protocol !== "https:" || target.origin !== location.origin) {
    setTimeout(() => finish(6, 0, null));
    return;
  }
  entry.timer = setTimeout(() => {
    entry.timedOut = true;
    entry.controller.abort();
  }, timeoutMs);
  const payload = HEAPU8.slice(body, body + bodyLength);
  fetch(target.href, {method: "POST", headers: headers, body: payload, mode: "same-origin", credentials: "same-origin",
                      cache: "no-store", redirect: "manual", signal: entry.controller.signal})
    .then(async (response) => {
      if (response.type === "opaqueredirect") return finish(5, 0, null);
      // Only a 2xx answer's text is handed out; other bodies are left unread.
      if (response.status < 200 || response.status >= 300) {
        entry.controller.abort();
        return finish(0, response.status, null);
      }
      const declared = Number(response.headers.get("Content-Length") || "0");
      if (maxBytes > 0 && declared > maxBytes) {
        entry.controller.abort();
        return finish(4, response.status, null);
      }
      const chunks = [];
      let total = 0;
      try {
        const reader = response.body.getReader();
        for (;;) {
          const part = await reader.read();
          if (part.done) break;
          total += part.value.length;
          if (maxBytes > 0 && total > maxBytes) {
            entry.controller.abort();
            return finish(4, response.status, null);
          }
          chunks.push(part.value);
        }
      } catch (e) {
        return finish(entry.timedOut ? 3 : 7, response.status, null);
      }
      const data = new Uint8Array(total);
      let at = 0;
      for (const chunk of chunks) {
        data.set(chunk, at);
        at += chunk.length;
      }
      finish(0, response.status, data);
    }, () => {
      finish(entry.timedOut ? 3 : navigator.onLine === false ? 1 : 2, 0, null);
    });
});

// Copies the answer the page holds for the request into the buffer (called from inside the finish call).
EM_JS(void, lr_fetch_take, (int id, char* buffer, int size), {
  const entry = Module.lrFetches && Module.lrFetches.get(id);
  if (entry && entry.data) HEAPU8.set(entry.data.subarray(0, size), buffer);
});

EM_JS(void, lr_fetch_abort, (int id), {
  const requests = Module.lrFetches;
  const entry = requests && requests.get(id);
  if (!entry) return;
  requests.delete(id);
  clearTimeout(entry.timer);
  entry.controller.abort();
});

HttpFailure Failure(HttpFailureKind kind, std::string message, int status = 0) {
  return HttpFailure{kind, std::move(message), status};
}

}  // namespace
}  // namespace lr

extern "C" EMSCRIPTEN_KEEPALIVE void lr_fetch_finished(int id, int outcome, int status, int length) {
  using namespace lr;
  auto found = InFlight().find(id);
  if (found == InFlight().end()) return;
  const FetchRequest& request = *found->second;
  switch (outcome) {
    case Answered: {
      std::string body(static_cast<std::size_t>(std::max(length, 0)), '\0');
      if (length > 0) lr_fetch_take(id, body.data(), length);
      Complete(id, detail::AnswerOf(status, std::move(body), request.Encoding));
      return;
    }
    case Offline: Complete(id, Failure(HttpFailureKind::NoNetwork, "the browser is offline")); return;
    case Unreachable:
      // The browser does not say why; refused, unresolved and untrusted all look alike to the page.
      Complete(id, Failure(HttpFailureKind::ConnectionRefused, "the request got no answer"));
      return;
    case TimedOut: Complete(id, Failure(HttpFailureKind::TimedOut, "the time limit ran out", status)); return;
    case TooLarge:
      Complete(id, Failure(HttpFailureKind::ResponseTooLarge,
                           "the answer is larger than " + std::to_string(request.MaxResponseBytes) + " bytes", status));
      return;
    case Redirected:
      Complete(id, Failure(HttpFailureKind::Redirect, "the server answered with a redirect (not followed)"));
      return;
    case Refused:
      Complete(id, Failure(HttpFailureKind::InvalidRequest,
                           "the browser does not send it: an https address of this page's origin and well-formed "
                           "headers are needed"));
      return;
    default:
      Complete(id, Failure(HttpFailureKind::ConnectionBroken, "the answer broke off", status));
      return;
  }
}

namespace lr {

int HttpClient::OpenTransfers() { return static_cast<int>(InFlight().size()); }

Task<HttpResult> HttpClient::Post(std::string_view url, std::string_view body) {
  static int nextId = 0;
  const int id = ++nextId;
  auto request = std::make_unique<FetchRequest>();
  Task<HttpResult> task = request->Source.GetTask();
  request->Encoding = encoding;
  request->MaxResponseBytes = options.MaxResponseBytes;
  FetchRequest& kept = *request;
  InFlight().emplace(id, std::move(request));
  if (badHeader) {
    Complete(id, Failure(HttpFailureKind::InvalidRequest, "a header name or value is malformed"));
    return task;
  }
  kept.Queue = CurrentMainThreadQueue();
  if (kept.Queue) {
    kept.Queue->BeginBackgroundWork();
    kept.CountedAsBackgroundWork = true;
    kept.Canceller = kept.Queue->AddCanceller([id] {
      lr_fetch_abort(id);
      Complete(id, Failure(HttpFailureKind::Other, "the request was called off"));
    });
  }
  std::string lines;
  for (const auto& [name, value] : headers) lines += name + "\n" + value + "\n";
  const std::string text = encoding == TextEncoding::Utf8 ? AsUtf8Text(body) : std::string(body);
  const auto limit = std::max<std::chrono::milliseconds::rep>(options.TotalTimeout.count(), 1);
  lr_fetch_start(id, std::string(url).c_str(), lines.c_str(), text.data(), static_cast<int>(text.size()),
                 static_cast<int>(std::min<std::chrono::milliseconds::rep>(limit, 1 << 30)),
                 static_cast<int>(std::min<std::size_t>(options.MaxResponseBytes, 1u << 30)));
  return task;
}

}  // namespace lr
