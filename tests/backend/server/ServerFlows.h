// Flows that the server must get right with any store: racing registrations and overlapping updates, each
// from several connections at once. Run against SQLite and, where the test cluster is up, PostgreSQL.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "backend/server/TestServer.h"

namespace backend::test {

// Several devices register the same nickname at the same moment: one gets it, the others hear it is taken.
void ExpectRacingRegistrationsHaveOneWinner(TestServer& server);

// Several reports for one player at once: every ticket counts and the ball total ends at the highest sent.
void ExpectOverlappingUpdatesAllCount(TestServer& server);

// The login outcomes, an update and the leaderboard in one pass.
void ExpectGameFlow(TestServer& server);

// A player registered with no energy against servers allowing 3 units an hour, whose clock reads `now`:
// the fourth unit within the hour is refused and taken again once the first has left the hour. At some
// steps the flow moves on to the server `next()` returns (the same store restarted, or another server on
// the same database), which must see the same hour.
inline constexpr int kFlowEnergyPerHour = 3;
void ExpectEnergyAllowanceOverASlidingHour(TestServer& first, const std::function<TestServer&()>& next,
                                           std::atomic<std::int64_t>& now);

}  // namespace backend::test
