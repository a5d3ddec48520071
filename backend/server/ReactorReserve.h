// Room in the I/O reactor for a server's connections, taken once at start.
#pragma once

#include <cstddef>

#include <boost/asio/io_context.hpp>

namespace backend {

// The reactor keeps a small record for every socket it has ever watched at once and never frees one: a
// closed socket's record waits for the next socket. Records made one by one as connections arrive lie
// scattered between the connections' buffers, and after a burst has closed each of them keeps its whole
// page of the heap from going back to the system. Opening and closing `count` sockets at start makes the
// records side by side instead, where later connections reuse them. Stops early, keeping what it made,
// when the open-files limit (less a margin for the rest of the process) is reached. Returns how many
// records it made room for.
std::size_t ReserveReactorRecords(boost::asio::io_context& ioc, std::size_t count);

}  // namespace backend
