#include "backend/server/ReactorReserve.h"

#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

namespace backend {

namespace {

// Descriptors left for the store, the logs, the listeners and whatever else the process opens.
constexpr rlim_t kDescriptorMargin = 128;

std::size_t DescriptorsToSpare() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return static_cast<std::size_t>(-1);
  return limit.rlim_cur > kDescriptorMargin ? static_cast<std::size_t>(limit.rlim_cur - kDescriptorMargin) : 0;
}

}  // namespace

std::size_t ReserveReactorRecords(boost::asio::io_context& ioc, std::size_t count) {
  count = std::min(count, DescriptorsToSpare());
  std::vector<boost::asio::ip::tcp::socket> sockets;
  sockets.reserve(count);
  boost::system::error_code ec;
  while (sockets.size() < count) {
    // Opening registers the socket with the reactor, which takes a record for it.
    boost::asio::ip::tcp::socket& socket = sockets.emplace_back(ioc);
    socket.open(boost::asio::ip::tcp::v4(), ec);
    if (ec) {
      sockets.pop_back();
      break;
    }
  }
  return sockets.size();
  // Closing them all hands every record back to the reactor for reuse.
}

}  // namespace backend
