// Concurrent and end-to-end flows shared by the SQLite and PostgreSQL runs of the server tests.
#include "backend/server/ServerFlows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "GameData/Json.h"
#include "backend/server/HttpsClient.h"

namespace backend::test {

namespace {

// Drives a TestServer over HTTPS as game clients would, then checks the answers and what the store
// holds. Login and Update build the encoded requests; every flow registers its players through
// Login before it sends their updates. The concurrent flows give each thread its own client, hold
// all threads at a latch and join them before looking at the result. Some checks count every row
// in the store, so those flows need one that holds no other players.
constexpr int kThreads = 8;

// A null nick only asks who the id is; a nick tries to register it. A wrong status is recorded
// without ending the flow, and a body that cannot be read gives a default record for the caller to
// compare.
GameData::CallbackLogin Login(HttpsClient& client, TestServer& server, const std::string& id,
                              std::optional<std::string> nick) {
  const HttpAnswer answer = client.Post(
      server.Url("/api/Game/Login"), TestServer::Envelope(GameData::ToJson(GameData::SendData{id, std::move(nick)})));
  EXPECT_EQ(answer.Status, 200) << answer.Error << answer.Body;
  return GameData::ReadCallbackLogin(answer.Body).Record.value_or(GameData::CallbackLogin{});
}

// The flows expect the three numbers to be treated differently: tickets are added to the stored
// count, while balls and energy are running totals.
long Update(HttpsClient& client, TestServer& server, const std::string& id, int energy, int balls, int tickets) {
  GameData::PlayerData data;
  data.PlayerId = id;
  data.Energy = energy;
  data.Balls = balls;
  data.Tickets = tickets;
  return client.Post(server.Url("/api/Game/Update"), TestServer::Envelope(GameData::ToJson(data))).Status;
}

}  // namespace

void ExpectRacingRegistrationsHaveOneWinner(TestServer& server) {
  std::atomic<int> won{0};
  std::atomic<int> taken{0};
  // The count must equal the number of threads, or arrive_and_wait() would block for ever. Each
  // thread builds its client before arriving, so the slow setup does not spread the logins out.
  std::latch start(kThreads);
  std::vector<std::thread> racers;
  for (int i = 0; i < kThreads; ++i) {
    racers.emplace_back([&, i] {
      HttpsClient client(server.CaFile());
      start.arrive_and_wait();
      const GameData::CallbackLogin answer = Login(client, server, "racer-" + std::to_string(i), "Photo Finish");
      if (answer.ConnectionState == GameData::ConnectionState::Successful) ++won;
      if (answer.ConnectionState == GameData::ConnectionState::NickNameIsTaken) ++taken;
    });
  }
  for (std::thread& t : racers) t.join();
  EXPECT_EQ(won.load(), 1);
  EXPECT_EQ(taken.load(), kThreads - 1);
  // The limit is far above the eight possible rows, so a loser's record could not hide behind it.
  const std::vector<PlayerRecord> players = server.GetStore().ListPlayers(0, 100);
  EXPECT_EQ(std::count_if(players.begin(), players.end(), [](const PlayerRecord& p) { return p.NickName == "Photo Finish"; }),
            1);
  EXPECT_EQ(players.size(), 1u) << "the losers left nothing behind";
}

void ExpectOverlappingUpdatesAllCount(TestServer& server) {
  HttpsClient setup(server.CaFile());
  ASSERT_EQ(Login(setup, server, "busy", "Busy").ConnectionState, GameData::ConnectionState::Successful);
  constexpr int kReports = 5;
  std::latch start(kThreads);
  std::vector<std::thread> senders;
  for (int i = 0; i < kThreads; ++i) {
    senders.emplace_back([&, i] {
      HttpsClient client(server.CaFile());
      start.arrive_and_wait();
      // Thread 0 sends balls 0 to 4 and thread 7 sends 70 to 74, so late low totals overlap with
      // higher ones. The stored total must end at 74 and the tickets at 8 * 5 = 40.
      for (int r = 0; r < kReports; ++r) EXPECT_EQ(Update(client, server, "busy", 3, 10 * i + r, 1), 200);
    });
  }
  for (std::thread& t : senders) t.join();
  const GameData::CallbackLogin after = Login(setup, server, "busy", std::nullopt);
  ASSERT_TRUE(after.PlayerData);
  EXPECT_EQ(after.PlayerData->Tickets, kThreads * kReports);
  EXPECT_EQ(after.PlayerData->Balls, 10 * (kThreads - 1) + kReports - 1);
}

void ExpectGameFlow(TestServer& server) {
  HttpsClient client(server.CaFile());
  EXPECT_EQ(Login(client, server, "dev-a", std::nullopt).ConnectionState, GameData::ConnectionState::NeedRegister);
  EXPECT_EQ(Login(client, server, "dev-a", "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9").ConnectionState,
            GameData::ConnectionState::Successful);
  EXPECT_EQ(Login(client, server, "dev-b", "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9").ConnectionState,
            GameData::ConnectionState::NickNameIsTaken);
  EXPECT_EQ(Login(client, server, "dev-b", "O'Brien; --").ConnectionState, GameData::ConnectionState::Successful);
  EXPECT_EQ(Update(client, server, "dev-a", 4, 30, 2), 200);
  EXPECT_EQ(Update(client, server, "dev-b", 2, 50, 1), 200);
  // dev-c was never registered, and an update must not create a player.
  EXPECT_EQ(Update(client, server, "dev-c", 2, 50, 1), 404);

  const GameData::CallbackLogin a = Login(client, server, "dev-a", std::nullopt);
  ASSERT_TRUE(a.PlayerData);
  EXPECT_EQ(a.PlayerData->Balls, 30);
  EXPECT_EQ(a.PlayerData->Tickets, 2);
  EXPECT_EQ(a.PlayerData->Energy, 4);
  EXPECT_EQ(a.PlayerData->NickName, "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9");

  const HttpAnswer board = client.Post(server.Url("/api/Player/GetLeaderBoard"), R"({"PlayerId":null,"NickName":null})");
  ASSERT_EQ(board.Status, 200);
  const auto rows = GameData::ReadPlayerList(board.Body).Record.value_or(std::vector<GameData::PlayerData>{});
  ASSERT_EQ(rows.size(), 2u);
  // 50 balls rank above 30. The quote, semicolon and dashes must also come back unchanged from the
  // store.
  EXPECT_EQ(rows[0].NickName, "O'Brien; --");
  EXPECT_EQ(rows[1].Balls, 30);
  for (const auto& row : rows) EXPECT_FALSE(row.PlayerId.has_value());

  const HttpAnswer settings = client.Post(server.Url("/api/Player/GetSetting"), R"({"PlayerId":null,"NickName":null})");
  ASSERT_EQ(settings.Status, 200);
  EXPECT_FLOAT_EQ(GameData::ReadSettingData(settings.Body).Record->TrackOffset, 2.75f);
}

void ExpectEnergyAllowanceOverASlidingHour(TestServer& first, const std::function<TestServer&()>& next,
                                           std::atomic<std::int64_t>& now) {
  // Rounded down to a whole minute, for example 125 to 120, so that the offsets below fall at
  // known places within a minute.
  const std::int64_t start = now.load() / 60 * 60;
  struct Step {
    const char* What;
    std::int64_t At;  // seconds after the start
    int Energy;
    long Status;
    bool NextServer;  // this step and those after it go to next()
  };
  // Energy is the total reported, so each rise by one uses a unit. Those at 0, 60 and 70 fill the
  // allowance. At 3660 the first has gone and total 4 passes; at 3690 the one from second 60 still
  // counts, so units are expected to expire by the minute. At 3720 both from minute 1 are gone.
  const Step steps[] = {
      {"the first unit", 0, 1, 200, false},
      {"the second a minute later", 60, 2, 200, false},
      {"the third", 70, 3, 200, true},
      {"a fourth within the hour", 80, 4, 403, false},
      {"still within the hour", 3599, 4, 403, true},
      {"the first unit has left the hour", 61 * 60, 4, 200, false},
      {"the second has not", 61 * 60 + 30, 5, 403, true},
      {"now it has", 62 * 60, 5, 200, false},
  };
  TestServer* server = &first;
  auto client = std::make_unique<HttpsClient>(server->CaFile());
  now = start;
  EXPECT_EQ(Login(*client, *server, "hourly", "Hourly").ConnectionState, GameData::ConnectionState::Successful);
  ASSERT_EQ(server->GetStore().FindPlayer("hourly")->Energy, 0) << "the flow needs a player without energy";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    if (step.NextServer) {
      // The client goes before next() runs, since that call may replace the server it is connected
      // to; the old server pointer must not be used afterwards.
      client.reset();
      server = &next();
      client = std::make_unique<HttpsClient>(server->CaFile());
    }
    now = start + step.At;
    EXPECT_EQ(Update(*client, *server, "hourly", step.Energy, 0, 0), step.Status);
  }
  // The refused reports left nothing behind: only the five accepted units are stored.
  EXPECT_EQ(server->GetStore().FindPlayer("hourly")->Energy, 5);
}

}  // namespace backend::test
