// What a readable-reported socket holds, on a real connected socket pair.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "backend/server/SocketPeek.h"

namespace backend {
namespace {

TEST(SocketPeekTest, TellsNothingYetFromBytesAndFromAClose) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  // An open connection with nothing sent yet is not a closed one: a silent client may still speak.
  EXPECT_EQ(PeekArrival(ends[0]), Arrival::Nothing);
  ASSERT_EQ(write(ends[1], "\x16", 1), 1);
  EXPECT_EQ(PeekArrival(ends[0]), Arrival::Bytes);
  EXPECT_EQ(PeekArrival(ends[0]), Arrival::Bytes) << "looking takes nothing away";
  char byte = 0;
  ASSERT_EQ(read(ends[0], &byte, 1), 1);
  EXPECT_EQ(byte, '\x16');
  close(ends[1]);
  EXPECT_EQ(PeekArrival(ends[0]), Arrival::Closed);
  close(ends[0]);
}

}  // namespace
}  // namespace backend
