// The game's calls on top of the store. Every check happens before the first write, so a refused
// request stores nothing; the store's own atomic operations settle races between requests.
#include "backend/server/Api.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "GameData/ENC_DEC.h"
#include "GameData/Json.h"
#include "backend/config/Tuning.h"
#include "backend/server/NickNameRules.h"

namespace backend {

namespace {

// A device identifier or an account's user identifier is a few dozen characters.
constexpr std::size_t kPlayerIdMaxBytes = 128;

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

ApiResponse Error(int status, std::string_view message) {
  return {status, "{\"error\":" + JsonString(message) + "}", {}};
}

// Whatever keeps the record of an enciphered call from being read (the envelope, the Base64, the padding,
// the record's JSON, its shape, a member's type) gets this one answer. Told apart, they would tell a prober
// who sends altered cipher texts whether the padding of each checked out, and so the plain text, a byte at
// a time.
ApiResponse Unreadable() { return Error(400, "the request cannot be read"); }

// The record inside a call's envelope, or none when there is no readable record.
template <typename Record, typename Reader>
std::optional<Record> ReadEnciphered(std::string_view body, Reader read) {
  const GameData::ReadResult<GameData::SendREsData> envelope = GameData::ReadSendREsData(body);
  if (!envelope.Record) return std::nullopt;
  const GameData::ENC_DEC::Result plain = GameData::ENC_DEC::TryDecode(envelope.Record->dataform);
  if (!plain.Text) return std::nullopt;
  return read(*plain.Text).Record;
}

std::optional<ApiResponse> CheckPlayerId(const std::optional<std::string>& playerId) {
  if (!playerId || playerId->empty()) return Error(400, "PlayerId is missing or empty");
  if (playerId->size() > kPlayerIdMaxBytes) return Error(400, "PlayerId is too long");
  // An id is printed by the admin command and kept in logs of other tools: no control characters in it.
  if (auto why = CheckPlayerIdText(*playerId)) return Error(400, *why);
  return std::nullopt;
}

GameData::PlayerData ToWire(const PlayerRecord& record) {
  GameData::PlayerData data;
  data.Id = static_cast<std::int32_t>(std::clamp<std::int64_t>(record.Id, 0, std::numeric_limits<std::int32_t>::max()));
  data.PlayerId = record.PlayerId;
  data.NickName = record.NickName;
  data.Balls = record.Balls;
  data.Tickets = record.Tickets;
  data.Energy = record.Energy;
  data.TotalDistance = record.TotalDistance;
  data.UnlimitedEnergy = record.UnlimitedEnergy;
  return data;
}

ApiResponse LoginAnswer(GameData::ConnectionState state, const std::optional<PlayerRecord>& profile = {}) {
  GameData::CallbackLogin answer;
  answer.ConnectionState = state;
  if (profile) answer.PlayerData = ToWire(*profile);
  return {200, GameData::ToJson(answer), {}};
}

// The fetch calls carry a fixed plain body; an empty one is accepted too, anything else is refused.
std::optional<ApiResponse> CheckFetchBody(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  if (!GameData::ReadSendData(body).Record) return Error(400, "body must be a JSON object");
  return std::nullopt;
}

}  // namespace

std::string_view RefusalName(Refusal reason) {
  switch (reason) {
    case Refusal::EnergyStep: return "energy_step";
    case Refusal::EnergyPerHour: return "energy_per_hour";
    case Refusal::Balls: return "balls";
    case Refusal::Tickets: return "tickets";
    case Refusal::BallsPerHour: return "balls_per_hour";
    case Refusal::TicketsPerHour: return "tickets_per_hour";
    case Refusal::Count: break;
  }
  return "unknown";
}

Api::Api(Store& s, ApiOptions o, std::function<void(std::string_view)> l)
    : store(s), options(std::move(o)), log(std::move(l)) {}

ApiResponse Api::Refuse(Refusal reason) {
  refusals[static_cast<std::size_t>(reason)].fetch_add(1, std::memory_order_relaxed);
  // Neither the id nor the values: the reason is enough to see a pattern, and ids are not logged.
  log("refused update: " + std::string(RefusalName(reason)));
  return Error(403, "update refused: " + std::string(RefusalName(reason)));
}

ApiResponse Api::Handle(const ApiRequest& request) {
  try {
    return Route(request);
  } catch (const StoreError& e) {
    // Only the first line: a database's detail lines may quote the values of the failed statement.
    metrics.StoreError();
    std::string_view what = e.what();
    log("store error: " + std::string(what.substr(0, what.find('\n'))));
    return Error(503, "the store is unavailable");
  } catch (const std::exception& e) {
    std::string_view what = e.what();
    log("internal error: " + std::string(what.substr(0, what.find('\n'))));
    return Error(500, "internal error");
  }
}

ApiResponse Api::Route(const ApiRequest& request) {
  const std::string_view path = request.Target.substr(0, request.Target.find('?'));
  struct Route {
    std::string_view Path;
    std::string_view Method;
    ApiResponse (Api::*Handler)(std::string_view);
  };
  static constexpr Route routes[] = {
      {"/api/Game/Login", "POST", &Api::Login},
      {"/api/Game/Update", "POST", &Api::Update},
      {"/api/Player/GetSetting", "POST", &Api::Settings},
      {"/api/Player/GetLeaderBoard", "POST", &Api::Leaderboard},
  };
  if (path == "/healthz") {
    if (request.Method != "GET") return {405, Error(405, "method not allowed").Body, "GET", {}};
    return Health();
  }
  for (const Route& route : routes) {
    if (route.Path != path) continue;
    if (request.Method != route.Method)
      return {405, Error(405, "method not allowed").Body, std::string(route.Method), {}};
    return (this->*route.Handler)(request.Body);
  }
  return Error(404, "not found");
}

ApiResponse Api::Login(std::string_view body) {
  const std::optional<GameData::SendData> sent =
      ReadEnciphered<GameData::SendData>(body, [](std::string_view text) { return GameData::ReadSendData(text); });
  if (!sent) return Unreadable();
  if (auto refusal = CheckPlayerId(sent->PlayerId)) return *refusal;
  const std::string& playerId = *sent->PlayerId;

  // A known identifier logs in with its stored profile whatever nickname came along: the nickname is
  // fixed at registration and a login never renames.
  if (std::optional<PlayerRecord> known = store.FindPlayer(playerId))
    return LoginAnswer(GameData::ConnectionState::Successful, known);
  if (!sent->NickName) return LoginAnswer(GameData::ConnectionState::NeedRegister);

  const std::string& nickName = *sent->NickName;
  if (auto why = CheckNickName(nickName, options.NickNameMax)) return Error(400, *why);
  switch (store.Register(playerId, nickName, options.StartingEnergy)) {
    case RegisterOutcome::NickNameTaken:
      return LoginAnswer(GameData::ConnectionState::NickNameIsTaken);
    case RegisterOutcome::Registered:
      BoardChanged();
      break;
    case RegisterOutcome::PlayerExists:  // registered by a request that overtook this one: log in
      break;
  }
  std::optional<PlayerRecord> profile = store.FindPlayer(playerId);
  if (!profile) throw StoreError("a registered player cannot be found");
  return LoginAnswer(GameData::ConnectionState::Successful, profile);
}

ApiResponse Api::Update(std::string_view body) {
  const std::optional<GameData::PlayerData> sent =
      ReadEnciphered<GameData::PlayerData>(body, [](std::string_view text) { return GameData::ReadPlayerData(text); });
  if (!sent) return Unreadable();
  if (auto refusal = CheckPlayerId(sent->PlayerId)) return *refusal;

  // Bounds that no honest client reaches, checked against the stored profile. Two updates checked against
  // the same stored values at once cannot get past them together: energy and balls replace (and never add
  // up), and the ticket bound holds for each update alone.
  const std::optional<PlayerRecord> stored = store.FindPlayer(*sent->PlayerId);
  if (!stored) return Error(404, "unknown player");
  const std::int64_t energyGain =
      static_cast<std::int64_t>(sent->Energy) - std::max<std::int64_t>(0, stored->Energy);
  if (energyGain > 1) return Refuse(Refusal::EnergyStep);
  if (static_cast<std::int64_t>(sent->Balls) - stored->Balls > options.BallsPerUpdate)
    return Refuse(Refusal::Balls);
  if (sent->Tickets > options.TicketsPerUpdate) return Refuse(Refusal::Tickets);

  // Only the counters travel on: the nickname and the unlimited-energy flag of the record are ignored, so a
  // client can neither rename itself nor grant itself unlimited energy. The store clamps negatives and keeps
  // the ball total from moving backwards; Tickets here is the run's count, which the store adds.
  ProfileUpdate update;
  update.PlayerId = *sent->PlayerId;
  update.Energy = sent->Energy;
  update.Balls = sent->Balls;
  update.TicketsDelta = sent->Tickets;
  // The hourly bounds are the store's to check, in the transaction that writes the update, so that every
  // server sharing it and every restart see the same hour of gains.
  update.Now = options.Now();
  update.Limits = {options.EnergyPerHour, options.BallsPerHour, options.TicketsPerHour};
  UpdateOutcome outcome = UpdateOutcome::UnknownPlayer;
  try {
    outcome = store.ApplyUpdate(update);
  } catch (...) {
    BoardChanged();  // whether a failed commit left anything behind is the database's to know
    throw;
  }
  if (outcome == UpdateOutcome::Updated) {
    const std::int32_t balls = std::max({stored->Balls, sent->Balls, std::int32_t{0}});
    if (MayMoveBoard(stored->Id, balls)) BoardChanged();
  }
  switch (outcome) {
    case UpdateOutcome::Updated: break;
    case UpdateOutcome::UnknownPlayer: return Error(404, "unknown player");
    case UpdateOutcome::EnergyPerHour: return Refuse(Refusal::EnergyPerHour);
    case UpdateOutcome::BallsPerHour: return Refuse(Refusal::BallsPerHour);
    case UpdateOutcome::TicketsPerHour: return Refuse(Refusal::TicketsPerHour);
  }
  return {200, "{\"ok\":true}", {}};
}

ApiResponse Api::Settings(std::string_view body) {
  if (auto refusal = CheckFetchBody(body)) return *refusal;
  const std::map<std::string, std::string> stored = store.Tuning();
  auto value = [&](std::string_view key) -> std::string {
    auto it = stored.find(std::string(key));
    if (it != stored.end()) return it->second;
    auto fallback = options.TuningDefaults.find(std::string(key));
    return fallback != options.TuningDefaults.end() ? fallback->second : std::string();
  };
  auto number = [&](std::string_view key) {
    const std::optional<float> parsed = ParseTuningFloat(value(key));
    if (!parsed) throw std::runtime_error("tuning value " + std::string(key) + " is not a number");
    return *parsed;
  };

  GameData::SettingData settings;
  const std::string url = value(kServerUrlKey);
  if (!url.empty()) settings.ServerUrl = url;
  for (const GameData::SettingFloat& field : GameData::kSettingFloats) settings.*field.Member = number(field.Name);
  return {200, GameData::ToJson(settings), {}};
}

ApiResponse Api::Leaderboard(std::string_view body) {
  if (auto refusal = CheckFetchBody(body)) return *refusal;
  return {200, LeaderboardJson(), {}};
}

std::string Api::LeaderboardJson() {
  using Clock = std::chrono::steady_clock;
  // Read before the store is asked: an answer is only reused for calls that saw no newer change, so a
  // client always sees its own update, which counts as a change before it is answered.
  const std::uint64_t generation = boardGeneration.load(std::memory_order_acquire);
  std::unique_lock lock(boardMutex);
  auto fresh = [&] { return board && boardReadAt == generation && Clock::now() - boardTime < options.LeaderboardMaxAge; };
  // An answer that has only grown old (no change stored here since) is served again while one call reads
  // the new one, so that nobody waits for that read: it may be slow while the store checkpoints.
  if (!fresh() && board && boardReadAt == generation && boardReading && boardReadingAt == generation) return *board;
  // A read under way for this very change count will do; one for an older count would not, and waiting for
  // it would queue every call behind the others while updates keep coming, so those read for themselves.
  boardReady.wait(lock, [&] { return fresh() || !boardReading || boardReadingAt != generation; });
  if (fresh()) return *board;
  const bool sharing = options.LeaderboardMaxAge.count() > 0 && !boardReading;
  if (sharing) {
    boardReading = true;
    boardReadingAt = generation;
  }
  lock.unlock();

  std::string json;
  std::vector<std::int64_t> ids;
  std::int32_t minBalls = 0;
  bool full = false;
  try {
    std::vector<GameData::PlayerData> rows;
    const std::vector<PlayerRecord> records = store.Leaderboard(options.LeaderboardSize);
    full = records.size() >= static_cast<std::size_t>(options.LeaderboardSize);
    for (const PlayerRecord& record : records) {
      ids.push_back(record.Id);
      minBalls = record.Balls;  // best first: the last row has the fewest
      GameData::PlayerData row = ToWire(record);
      // A PlayerId is the key a login or an update needs; energy is nobody else's business either.
      row.PlayerId.reset();
      row.Energy = 0;
      row.UnlimitedEnergy = false;
      rows.push_back(std::move(row));
    }
    json = GameData::ToJson(rows);
  } catch (...) {
    if (sharing) {
      lock.lock();
      boardReading = false;
      lock.unlock();
      boardReady.notify_all();
    }
    throw;
  }
  if (options.LeaderboardMaxAge.count() <= 0) return json;
  auto answer = std::make_shared<const std::string>(std::move(json));
  lock.lock();
  if (sharing) boardReading = false;
  // Never replace a newer answer by an older one.
  if (!board || generation >= boardReadAt) {
    board = answer;
    boardReadAt = generation;
    boardTime = Clock::now();
    std::sort(ids.begin(), ids.end());
    boardIds = std::move(ids);
    boardMinBalls = minBalls;
    boardFull = full;
  }
  lock.unlock();
  boardReady.notify_all();
  return *answer;
}

bool Api::MayMoveBoard(std::int64_t playerId, std::int32_t balls) {
  // Ball totals never fall, so the fewest balls on a full board never fall either: a player outside the
  // current board whose total stays below that cannot enter it, now or after any other update, and their
  // row is on nobody's board. Anything else, or no current board to judge by, counts as a change.
  std::lock_guard lock(boardMutex);
  if (!board || boardReadAt != boardGeneration.load(std::memory_order_acquire) || !boardFull) return true;
  if (balls >= boardMinBalls) return true;
  return std::binary_search(boardIds.begin(), boardIds.end(), playerId);
}

std::string Api::MetricsText() const {
  std::array<std::pair<std::string_view, std::uint64_t>, static_cast<std::size_t>(Refusal::Count)> counts;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto reason = static_cast<Refusal>(i);
    counts[i] = {RefusalName(reason), Refusals(reason)};
  }
  std::string text = metrics.Render(counts);
  // How the store groups updates into commits: updates over batches is the mean batch size.
  const UpdateBatchCounts batches = store.UpdateBatches();
  text += "# HELP lanerunner_store_update_batches_total Transactions in which the store applied profile updates.\n"
          "# TYPE lanerunner_store_update_batches_total counter\n"
          "lanerunner_store_update_batches_total " + std::to_string(batches.Commits) + "\n"
          "# HELP lanerunner_store_batched_updates_total Profile updates applied in those transactions.\n"
          "# TYPE lanerunner_store_batched_updates_total counter\n"
          "lanerunner_store_batched_updates_total " + std::to_string(batches.Updates) + "\n";
  return text;
}

ApiResponse Api::Health() {
  try {
    (void)store.FindPlayer("");
  } catch (const StoreError& e) {
    metrics.StoreError();
    std::string_view what = e.what();
    log("health check: store error: " + std::string(what.substr(0, what.find('\n'))));
    return {503, "{\"status\":\"unavailable\",\"store\":false}", {}};
  }
  return {200, "{\"status\":\"ok\",\"store\":true}", {}};
}

}  // namespace backend
