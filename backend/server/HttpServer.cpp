// TLS listener and HTTP sessions on Boost.Beast. Threads: the io_context runs on `threads` I/O threads. A
// complete request is handled on the I/O thread that read it while at most `threads` - 1 of them are busy
// in handlers (store calls block, but for microseconds: cheaper than handing the request to another thread
// and back); past that it goes to a pool of `threads` workers and the answer comes back to the connection's
// strand. At least one I/O thread is thus always free, so a slow database holds up the requests waiting
// for it, never the reading and writing of other connections. Profile updates wait for a commit, which takes
// far longer than a read: they never run on an I/O thread but on a pool of their own, large enough that
// many wait at once (the store commits them together), so reads are not queued behind writes.
#include "backend/server/HttpServer.h"

#include <malloc.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "backend/server/ConnectionLimits.h"
#include "backend/server/HeaderChecks.h"
#include "backend/server/RateLimiter.h"
#include "backend/server/ReactorReserve.h"
#include "backend/server/SocketPeek.h"
#include "backend/server/StaticFiles.h"

namespace backend {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// Boost 1.74 hands out its own string_view.
std::string_view Std(beast::string_view text) { return {text.data(), text.size()}; }

constexpr std::uint32_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kLoggedPathMax = 120;
constexpr std::chrono::milliseconds kCancelRepeat{20};
// Threads that wait for commits: each holds one update, and the store commits all waiting updates together,
// so they bound how many updates one commit can take. A durable commit waits for the disk: with 28 of them
// the PostgreSQL store took about a third of what it takes from 64 callers.
constexpr unsigned kMinWriters = 64;
// Sockets the reactor watches besides the counted connections: the listener, and connections closed at
// accept or still closing.
constexpr std::size_t kReactorRecordsBesideConnections = 64;
// After this many connections have closed since the most open at once, the allocator is asked to hand the
// freed memory back: glibc keeps it otherwise, and a burst of connections would leave the process at its peak.
constexpr std::size_t kTrimAfterDrop = 500;
constexpr std::chrono::seconds kTrimCheck{1};
constexpr std::chrono::seconds kRefusalLineEvery{1};

// The path without its query (which could carry anything), cut short and with unprintable bytes replaced,
// so that a log line can neither leak a parameter nor be forged by a crafted target. Writes into `out` so
// that a kept-alive connection reuses the string's storage.
void LoggablePath(std::string_view target, std::string& out) {
  std::string_view path = target.substr(0, target.find('?'));
  out.clear();
  for (char c : path.substr(0, kLoggedPathMax)) out += (c > 0x20 && c < 0x7f) ? c : '?';
  if (path.size() > kLoggedPathMax) out += "...";
  if (out.empty()) out = "-";
}

void LoggableMethod(std::string_view method, std::string& out) {
  out.clear();
  for (char c : method.substr(0, 16)) out += (c > 0x20 && c < 0x7f) ? c : '?';
  if (out.empty()) out = "-";
}

// The connection's read buffer as the parser sees it while it reads a header: every byte that arrives is
// shown to the fold scanner before the parser gets it, since the parser keeps no trace of a folded line.
class ScanningBuffer {
 public:
  using const_buffers_type = beast::flat_buffer::const_buffers_type;
  using mutable_buffers_type = beast::flat_buffer::mutable_buffers_type;

  ScanningBuffer(beast::flat_buffer& buffer, FoldScanner& scanner) : inner(&buffer), scanner(&scanner) {}

  std::size_t size() const { return inner->size(); }
  std::size_t max_size() const { return inner->max_size(); }
  std::size_t capacity() const { return inner->capacity(); }
  const_buffers_type data() const { return inner->data(); }
  mutable_buffers_type prepare(std::size_t n) { return inner->prepare(n); }
  void consume(std::size_t n) { inner->consume(n); }
  void commit(std::size_t n) {
    const std::size_t before = inner->size();
    inner->commit(n);
    const net::const_buffer all = inner->data();
    scanner->Feed({static_cast<const char*>(all.data()) + before, all.size() - before});
  }

 private:
  beast::flat_buffer* inner;
  FoldScanner* scanner;
};

// What every session shares: read-only settings, the TLS context, the handlers, the limiters and the pools.
struct Shared {
  ServerSettings Settings;
  ssl::context& Tls;
  Api& Handlers;
  RateLimiter Limiter;
  ConnectionLimits Connections;
  net::thread_pool& Workers;
  net::thread_pool& Writers;
  HttpServer::LogSink Log;
  const StaticFiles* Files;  // null: no web build is served
  // How many more I/O threads may run a handler themselves. One I/O thread always stays out of handlers,
  // so however slow the store, reading and writing goes on; a request that finds no slot goes to the pool.
  std::atomic<int> InlineSlots;

  bool TakeInlineSlot() {
    int free = InlineSlots.load(std::memory_order_relaxed);
    while (free > 0 && !InlineSlots.compare_exchange_weak(free, free - 1, std::memory_order_acquire)) {
    }
    return free > 0;
  }
  void ReturnInlineSlot() { InlineSlots.fetch_add(1, std::memory_order_release); }
};

// One client connection, admitted by the connection limits (and released from them when it ends).
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, Shared& sharedState, std::string clientAddress)
      : raw(std::move(socket)),
        executor(raw.get_executor()),
        deadlineTimer(executor),
        shared(sharedState),
        client(std::move(clientAddress)) {
    shared.Handlers.GetMetrics().ConnectionOpened();
  }
  ~Session() {
    shared.Connections.Release(client);
    shared.Handlers.GetMetrics().ConnectionClosed();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Start() { net::dispatch(executor, beast::bind_front_handler(&Session::AwaitBytes, shared_from_this())); }

 private:
  // What the connection is doing decides what its deadline means when it passes.
  enum class Phase { Handshake, Reading, Handling, Writing, ShuttingDown };

  // Until the client sends something the connection is a bare socket: the TLS stream and its buffers (some
  // tens of kilobytes) are made when there is a handshake to read, so that connections opened and left
  // silent cost next to nothing until their deadline closes them.
  void AwaitBytes() {
    Enter(Phase::Handshake, shared.Settings.ReadTimeout);
    WaitReadable();
  }

  void WaitReadable() {
    raw.async_wait(tcp::socket::wait_read, beast::bind_front_handler(&Session::OnReadable, shared_from_this()));
  }

  void OnReadable(beast::error_code ec) {
    if (ec) return;  // closed by the deadline
    // The wait can also end with nothing to read (the reactor reports readiness it no longer has): look
    // before making a stream. No bytes and an end means the peer closed without a word.
    switch (PeekArrival(raw.native_handle())) {
      case Arrival::Nothing: return WaitReadable();
      case Arrival::Closed: return;
      case Arrival::Bytes: break;
    }
    stream.emplace(std::move(raw), shared.Tls);
    Handshake();
  }

  void Handshake() {
    Enter(Phase::Handshake, shared.Settings.ReadTimeout);
    stream->async_handshake(ssl::stream_base::server,
                            beast::bind_front_handler(&Session::OnHandshake, shared_from_this()));
  }

  tcp::socket& Socket() { return stream ? beast::get_lowest_layer(*stream).socket() : raw; }

  void OnHandshake(beast::error_code ec) {
    if (ec) return;  // scanners and clients that distrust the certificate: nothing worth a line
    ReadHeader();
  }

  // One deadline per phase. It is a single timer that is only re-armed when it fires before the current
  // deadline, so a request moves the deadline by storing a time instead of scheduling and cancelling a
  // timer each time. Entering a phase whose deadline is earlier than the armed expiry re-arms at once.
  void Enter(Phase next, std::chrono::milliseconds timeout) {
    phase = next;
    deadline = SteadyClock::now() + timeout;
    if (!timerArmed || deadlineTimer.expiry() > deadline) ArmTimer();
  }

  void ArmTimer() {
    timerArmed = true;
    deadlineTimer.expires_at(deadline);
    // The timer must not keep a closed connection alive until it fires.
    deadlineTimer.async_wait([weak = weak_from_this(), generation = ++timerGeneration](beast::error_code) {
      if (auto self = weak.lock()) self->OnDeadline(generation);
    });
  }

  void OnDeadline(std::uint64_t generation) {
    if (generation != timerGeneration) return;  // a wait superseded by an earlier deadline
    timerArmed = false;
    if (phase == Phase::Handling) return;  // handlers have no deadline; the next phase arms the timer again
    if (SteadyClock::now() < deadline) return ArmTimer();
    beast::error_code ignored;
    if (phase == Phase::Reading) {
      // Cancelling only the read lets ReadFailed answer 408 on the still open connection. A cancel only
      // reaches an operation waiting on the socket; between two reads of the parser (bytes in, the next read
      // not yet started) there is none and it would be lost, so it is repeated until the read gives up.
      timedOut = true;
      Socket().cancel(ignored);
      deadline = SteadyClock::now() + kCancelRepeat;
      return ArmTimer();
    }
    Socket().close(ignored);
  }

  // One deadline covers the whole request, header and body, so a client that trickles bytes cannot hold a
  // connection open; it is a timer of our own rather than the stream's, which would close the socket and
  // leave no way to answer 408.
  void ReadHeader() {
    parser.emplace();
    parser->body_limit(shared.Settings.BodyLimit);
    parser->header_limit(kHeaderLimit);
    timedOut = false;
    started = SteadyClock::now();
    Enter(Phase::Reading, shared.Settings.ReadTimeout);
    // Bytes of this request that came in behind the last one are in the buffer already.
    fold.Reset();
    const net::const_buffer pending = buffer.data();
    fold.Feed({static_cast<const char*>(pending.data()), pending.size()});
    http::async_read_header(*stream, scanning, *parser, beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
  }

  void OnHeader(beast::error_code ec, std::size_t) {
    if (ec) return ReadFailed(ec);
    started = SteadyClock::now();
    const auto& request = parser->get();
    if (fold.Folded() || !FramingIsClear(request)) {
      LoggableMethod(Std(request.method_string()), method);
      LoggablePath(Std(request.target()), path);
      return Reply({400, "{\"error\":\"malformed HTTP request\"}", {}}, false, 0);
    }
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      // Clients that ask first (curl does above 1 KiB) would otherwise wait a second before sending the body.
      auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
      http::async_write(*stream, *interim,
                        [self = shared_from_this(), interim](beast::error_code writeEc, std::size_t) {
                          if (writeEc) return self->ReadFailed(writeEc);
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  // A request whose end a proxy in front of us could find elsewhere than we do would let a second request
  // hide in its body. The parser ignores transfer codings it does not know and reads such a body as the
  // next request, so anything but exactly one "chunked" is refused (with a close) before the body is read;
  // so is a length beside a coding, and an HTTP/1.1 request without exactly one Host (a folded line, the
  // other way to hide a header from a proxy, is caught by the fold scanner). A Host value must name one
  // host: a list is what a proxy makes of two Host lines.
  static bool FramingIsClear(const http::request<http::string_body>& request) {
    const auto codings = request.count(http::field::transfer_encoding);
    if (codings > 1) return false;
    if (codings == 1) {
      if (!beast::iequals(request[http::field::transfer_encoding], "chunked")) return false;
      if (request.count(http::field::content_length) > 0) return false;
    }
    const auto hosts = request.count(http::field::host);
    if (request.version() >= 11 && hosts != 1) return false;
    if (hosts > 1 || (hosts == 1 && !IsOneHost(Std(request[http::field::host])))) return false;
    return true;
  }

  void ReadBody() {
    http::async_read(*stream, buffer, *parser, beast::bind_front_handler(&Session::OnBody, shared_from_this()));
  }

  void OnBody(beast::error_code ec, std::size_t) {
    if (ec) return ReadFailed(ec);
    phase = Phase::Handling;
    request = parser->release();
    LoggableMethod(Std(request.method_string()), method);
    LoggablePath(Std(request.target()), path);
    const bool keepAlive = request.keep_alive();
    // The health check is exempt: a monitor may share its address with players and must still be answered.
    if (path != "/healthz" && !shared.Limiter.Allow(client)) {
      ApiResponse limited{429, "{\"error\":\"too many requests\"}", {}, {}};
      return Reply(std::move(limited), keepAlive, shared.Limiter.RetryAfterSeconds());
    }
    // A store call takes microseconds, two hand-offs between threads cost more: run the handler here
    // while an I/O thread is free for it, on the worker pool otherwise. A write waits for its commit, so
    // it always goes to the writers' pool.
    const bool write = shared.Handlers.WaitsForCommit(path);
    if (!write && shared.TakeInlineSlot()) {
      ApiResponse answer = Handle();
      shared.ReturnInlineSlot();
      return Reply(std::move(answer), keepAlive, 0);
    }
    net::post(write ? shared.Writers : shared.Workers, [self = shared_from_this(), keepAlive] {
      ApiResponse answer = self->Handle();
      net::post(self->executor, [self, keepAlive, answer = std::move(answer)]() mutable {
        self->Reply(std::move(answer), keepAlive, 0);
      });
    });
  }

  ApiResponse Handle() {
    if (shared.Files && StaticFiles::Owns(Std(request.target())))
      return shared.Files->Serve({Std(request.method_string()), Std(request.target()),
                                  Std(request[http::field::accept_encoding]), Std(request[http::field::if_none_match]),
                                  Std(request[http::field::if_modified_since])});
    return shared.Handlers.Handle({Std(request.method_string()), Std(request.target()), request.body()});
  }

  void ReadFailed(beast::error_code ec) {
    // The request line is kept as soon as it is read, so a refusal in the middle of the header (a length
    // above the limit) still logs what was asked.
    if (parser) {
      LoggableMethod(Std(parser->get().method_string()), method);
      LoggablePath(Std(parser->get().target()), path);
    } else {
      method = path = "-";
    }
    if (timedOut) {
      // An idle keep-alive connection just closes; a request cut off halfway learns why.
      if (parser && parser->got_some()) return Reply({408, "{\"error\":\"request timed out\"}", {}}, false, 0);
      return;
    }
    if (ec == http::error::body_limit) return Reply({413, "{\"error\":\"body too large\"}", {}}, false, 0);
    if (ec == http::error::header_limit)
      return Reply({431, "{\"error\":\"request header too large\"}", {}}, false, 0);
    if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message)
      return Reply({400, "{\"error\":\"malformed HTTP request\"}", {}}, false, 0);
    // The peer closed or the connection broke: nothing to answer.
  }

  void Reply(ApiResponse answer, bool keepAlive, int retryAfter) {
    response.emplace(static_cast<http::status>(answer.Status), request.version() ? request.version() : 11);
    response->set(http::field::content_type,
                  answer.ContentType.empty() ? "application/json; charset=utf-8" : answer.ContentType);
    response->set(http::field::cache_control, "no-store");
    if (!answer.Allow.empty()) response->set(http::field::allow, answer.Allow);
    if (retryAfter > 0) response->set(http::field::retry_after, std::to_string(retryAfter));
    response->keep_alive(keepAlive);
    for (const auto& [name, value] : answer.Headers) response->set(name, value);
    response->body() = std::move(answer.Body);
    response->prepare_payload();
    if (answer.HeadLength) response->content_length(*answer.HeadLength);
    shared.Handlers.GetMetrics().Request(Metrics::EndpointOf(path), answer.Status, SteadyClock::now() - started);
    // Logged before the write so that the line exists by the time the client has its answer.
    if (answer.Status >= 400 || shared.Settings.AccessLog == ServerSettings::AccessLogLevel::All) {
      const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
      char tail[48];
      const int n = std::snprintf(tail, sizeof tail, " %d %.1fms", answer.Status, ms);
      line.clear();
      line.append(method).append(1, ' ').append(path).append(tail, static_cast<std::size_t>(std::max(n, 0)));
      if (shared.Log) shared.Log(line);
    }
    Enter(Phase::Writing, shared.Settings.WriteTimeout);
    http::async_write(*stream, *response,
                      beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
  }

  void OnWrite(bool keepAlive, beast::error_code ec, std::size_t) {
    if (ec) return;
    if (!keepAlive) return Shutdown();
    request = {};
    ReadHeader();
  }

  void Shutdown() {
    Enter(Phase::ShuttingDown, shared.Settings.WriteTimeout);
    stream->async_shutdown([self = shared_from_this()](beast::error_code) {
      beast::error_code ignored;
      self->Socket().shutdown(tcp::socket::shutdown_both, ignored);
    });
  }

  tcp::socket raw;  // the connection until it has sent something; then moved into the stream
  net::any_io_executor executor;  // the connection's strand
  std::optional<beast::ssl_stream<beast::tcp_stream>> stream;
  net::steady_timer deadlineTimer;
  Shared& shared;
  std::string client;
  beast::flat_buffer buffer;
  FoldScanner fold;
  ScanningBuffer scanning{buffer, fold};
  std::optional<http::request_parser<http::string_body>> parser;
  http::request<http::string_body> request;
  std::optional<http::response<http::string_body>> response;
  Phase phase = Phase::Handshake;
  SteadyClock::time_point deadline;
  bool timerArmed = false;
  std::uint64_t timerGeneration = 0;
  bool timedOut = false;
  SteadyClock::time_point started;
  std::string method = "-";
  std::string path = "-";
  std::string line;
};

ssl::context MakeTlsContext(const ServerSettings& settings) {
  ssl::context context(ssl::context::tls_server);
  context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                      ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
  beast::error_code ec;
  context.use_certificate_chain_file(settings.CertFile, ec);
  if (ec) throw ConfigError("setting [server] cert_file: cannot load the certificate chain (" + ec.message() + ")");
  context.use_private_key_file(settings.KeyFile, ssl::context::pem, ec);
  if (ec) throw ConfigError("setting [server] key_file: cannot load the private key (" + ec.message() + ")");
  if (SSL_CTX_check_private_key(context.native_handle()) != 1)
    throw ConfigError("setting [server] key_file: the key does not belong to the certificate in cert_file");
  return context;
}

}  // namespace

class HttpServer::Impl {
 public:
  Impl(const ServerSettings& settings, Api& api, LogSink log)
      : threadCount(settings.Threads > 0 ? settings.Threads : std::max(1u, std::thread::hardware_concurrency())),
        tls(MakeTlsContext(settings)),
        files(settings.WebRoot.empty()
                  ? nullptr
                  : std::make_unique<StaticFiles>(
                        StaticFilesOptions{settings.WebRoot, settings.WebIndex, settings.WebCrossOriginIsolation})),
        workers(threadCount),
        writers(std::max(kMinWriters, 8 * threadCount)),
        shared{settings,
               tls,
               api,
               RateLimiter(settings.RatePerSecond, settings.RateBurst),
               ConnectionLimits(settings.MaxConnections, settings.MaxConnectionsPerAddress),
               workers,
               writers,
               std::move(log),
               files.get(),
               static_cast<int>(threadCount) - 1},
        ioc(static_cast<int>(threadCount)),
        acceptor(ioc),
        retryTimer(ioc),
        trimTimer(ioc) {
    beast::error_code ec;
    const net::ip::address address = net::ip::make_address(settings.Address, ec);
    if (ec) throw ConfigError("setting [server] address: not an IP address");
    const tcp::endpoint endpoint(address, settings.Port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
      throw std::runtime_error("cannot listen on " + settings.Address + ":" + std::to_string(settings.Port) + ": " +
                               ec.message());
    port = acceptor.local_endpoint().port();
    // Without a cap on connections there is no telling how many to make room for: records then come as
    // connections do.
    if (settings.MaxConnections > 0)
      ReserveReactorRecords(ioc, settings.MaxConnections + kReactorRecordsBesideConnections);
  }

  ~Impl() { Stop(); }

  void Start() {
    Accept();
    CheckTrim();
    for (unsigned i = 0; i < threadCount; ++i) threads.emplace_back([this] { ioc.run(); });
  }

  void Stop() {
    if (stopped.exchange(true)) return;
    ioc.stop();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    beast::error_code ignored;
    acceptor.close(ignored);
    // Handlers still running finish and post their answers to the stopped io_context, which drops them.
    workers.join();
    writers.join();
  }

  std::uint16_t Port() const { return port; }

 private:
  void Accept() {
    acceptor.async_accept(net::make_strand(ioc), beast::bind_front_handler(&Impl::OnAccept, this));
  }

  void OnAccept(beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors and the like: pause instead of spinning on the same error.
      retryTimer.expires_after(std::chrono::milliseconds(100));
      retryTimer.async_wait([this](beast::error_code waitEc) {
        if (!waitEc) Accept();
      });
      return;
    }
    beast::error_code peerEc;
    const tcp::endpoint peer = socket.remote_endpoint(peerEc);
    if (!peerEc) {
      std::string client = peer.address().to_string();
      switch (shared.Connections.Admit(client)) {
        case ConnectionLimits::Verdict::Admitted: {
          // Without it the first answer of a TLS 1.3 connection waits behind the session tickets for the
          // client's delayed acknowledgement, some 40 ms.
          socket.set_option(tcp::no_delay(true), peerEc);
          std::make_shared<Session>(std::move(socket), shared, std::move(client))->Start();
          const std::size_t open = shared.Connections.Open();
          if (open > mostOpen.load(std::memory_order_relaxed)) mostOpen.store(open, std::memory_order_relaxed);
          break;
        }
        case ConnectionLimits::Verdict::TotalFull:
          Refused(Metrics::ConnectionLimit::Total);
          break;
        case ConnectionLimits::Verdict::AddressFull:
          Refused(Metrics::ConnectionLimit::PerAddress);
          break;
      }
    }
    Accept();  // a refused socket closes as it goes out of scope, before any TLS
  }

  // Counted each time; logged at most once a second for each limit, with the number refused since its last
  // line, so that a flood of connections cannot flood the log as well.
  void Refused(Metrics::ConnectionLimit limit) {
    shared.Handlers.GetMetrics().ConnectionRefused(limit);
    RefusalLine& pending = refusalLines[static_cast<std::size_t>(limit)];
    ++pending.Count;
    const SteadyClock::time_point now = SteadyClock::now();
    if (pending.Logged && now - pending.Last < kRefusalLineEvery) return;
    const bool total = limit == Metrics::ConnectionLimit::Total;
    std::string text = "connections refused: " + std::to_string(pending.Count) + " at the limit " +
                       (total ? "max_connections = " + std::to_string(shared.Settings.MaxConnections)
                              : "max_connections_per_address = " + std::to_string(shared.Settings.MaxConnectionsPerAddress));
    if (shared.Log) shared.Log(text);
    pending = {now, 0, true};
  }

  void CheckTrim() {
    trimTimer.expires_after(kTrimCheck);
    trimTimer.async_wait([this](beast::error_code ec) {
      if (ec) return;
      const std::size_t open = shared.Connections.Open();
      if (mostOpen.load(std::memory_order_relaxed) >= open + kTrimAfterDrop) {
        malloc_trim(0);
        mostOpen.store(open, std::memory_order_relaxed);
      }
      CheckTrim();
    });
  }

  // Declaration order is destruction order in reverse: the io_context (and the sessions its pending handlers
  // own) goes before the TLS context and the shared state they refer to.
  unsigned threadCount;
  ssl::context tls;
  std::unique_ptr<StaticFiles> files;
  net::thread_pool workers;
  net::thread_pool writers;
  Shared shared;
  net::io_context ioc;
  tcp::acceptor acceptor;
  net::steady_timer retryTimer;
  net::steady_timer trimTimer;
  // The most connections open at once since the last trim.
  std::atomic<std::size_t> mostOpen{0};
  struct RefusalLine {
    SteadyClock::time_point Last;
    std::size_t Count = 0;
    bool Logged = false;
  };
  // Touched only by the accept handler, which never runs twice at once.
  std::array<RefusalLine, static_cast<std::size_t>(Metrics::ConnectionLimit::Count)> refusalLines{};
  std::vector<std::thread> threads;
  std::atomic<bool> stopped{false};
  std::uint16_t port = 0;
};

HttpServer::HttpServer(const ServerSettings& settings, Api& api, LogSink log)
    : impl(std::make_unique<Impl>(settings, api, std::move(log))) {}

HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::Port() const { return impl->Port(); }

void HttpServer::Start() { impl->Start(); }

void HttpServer::Stop() { impl->Stop(); }

}  // namespace backend
