// What a socket that was reported readable really holds, looked at without taking anything from it.
#pragma once

namespace backend {

// Nothing: no bytes yet and still open (a readiness report can outlive the readiness it reported);
// Bytes: at least one byte waits; Closed: the peer closed or the connection broke.
enum class Arrival { Nothing, Bytes, Closed };

// `fd`: a connected stream socket. Never blocks and never consumes a byte.
Arrival PeekArrival(int fd);

}  // namespace backend
