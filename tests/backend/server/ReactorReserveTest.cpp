// Room made in the reactor at start: how many sockets it takes, and that it gives every descriptor back.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

#include <boost/asio/io_context.hpp>

#include "backend/server/ReactorReserve.h"

namespace backend {
namespace {

// The reactor opens descriptors of its own (its poll set, wake-up, timer) with the first socket it watches:
// count after that.
void StartReactor(boost::asio::io_context& ioc) { ASSERT_EQ(ReserveReactorRecords(ioc, 1), 1u); }

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator{}));
}

TEST(ReactorReserveTest, MakesTheRoomAskedForAndClosesEverySocket) {
  boost::asio::io_context ioc;
  StartReactor(ioc);
  const std::size_t before = OpenDescriptors();
  EXPECT_EQ(ReserveReactorRecords(ioc, 500), 500u);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(ReserveReactorRecords(ioc, 0), 0u);
}

TEST(ReactorReserveTest, StopsShortOfTheOpenFilesLimit) {
  boost::asio::io_context ioc;
  StartReactor(ioc);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const std::size_t before = OpenDescriptors();
  rlimit low = saved;
  low.rlim_cur = before + 200;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const std::size_t made = ReserveReactorRecords(ioc, 100'000);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  // The rest of the process (store, logs, listeners) keeps descriptors to open while the sockets are held.
  EXPECT_GT(made, 0u);
  EXPECT_LE(before + made + 64, low.rlim_cur);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace backend
