// The recent gains blob of the SQLite store and its SQL functions.
#include "backend/store/SqliteRecentGains.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/store/RecentGains.h"

namespace backend {

namespace {

// One decoded entry of the blob. Refusal sums the entries that still count, while Add copies them
// into a new blob with one minute's gains merged in.
struct MinuteGains {
  std::int64_t Minute = 0;
  std::int64_t Energy = 0;
  std::int64_t Balls = 0;
  std::int64_t Tickets = 0;
};

// A blob being written: the minutes it read, re-encoded no longer, and one minute more or grown, of at
// most 40 bytes. Sized for that once; room is checked per number rather than per byte.
class BlobWriter {
 public:
  explicit BlobWriter(std::size_t readBytes) : bytes(readBytes + kMostPerMinute, '\0') {}
  void Put(std::uint64_t value) {
    // A 64-bit value needs at most ten groups of seven bits, so ten free bytes let the loop below
    // write without checking each one.
    if (bytes.size() - size < 10) bytes.resize(bytes.size() * 2 + 10);
    // Low seven bits go first, with the high bit set on every byte but the last: 300 becomes 0xAC
    // 0x02.
    while (value >= 0x80) {
      bytes[size++] = static_cast<char>(0x80 | (value & 0x7f));
      value >>= 7;
    }
    bytes[size++] = static_cast<char>(value);
  }
  // The view points into the writer's own buffer, so it must not outlive the writer or a later
  // Put.
  std::string_view Written() const { return std::string_view(bytes).substr(0, size); }

 private:
  static constexpr std::size_t kMostPerMinute = 4 * 10;  // four numbers of up to ten bytes
  std::string bytes;
  std::size_t size = 0;
};

// Consumes one number from the front of `in`; 0xAC 0x02 gives 44 + (2 << 7) = 300. Input that ends
// inside a number, or ten bytes without a final one, gives nullopt.
std::optional<std::uint64_t> TakeNumber(std::string_view& in) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64 && !in.empty(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// The order must match the field list in MinuteReader::Next, since the blob carries no field tags.
// A negative value survives the cast to unsigned and back, but takes ten bytes.
void Put(BlobWriter& out, const MinuteGains& m) {
  out.Put(static_cast<std::uint64_t>(m.Minute));
  out.Put(static_cast<std::uint64_t>(m.Energy));
  out.Put(static_cast<std::uint64_t>(m.Balls));
  out.Put(static_cast<std::uint64_t>(m.Tickets));
}

// Reads the minutes of a blob in order without copying it; Failed() after a blob that does not decode.
class MinuteReader {
 public:
  explicit MinuteReader(sqlite3_value* value) {
    // A null column leaves `rest` empty, so it reads as no minutes and not as a failure.
    if (sqlite3_value_type(value) == SQLITE_NULL) return;
    const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
    // SQLite returns a null pointer for a zero-length blob, hence the fallback to "".
    rest = std::string_view(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
  }
  // False means either the end or a failure, so callers check Failed() after their loop. After a
  // failure `m` may be partly overwritten.
  bool Next(MinuteGains& m) {
    if (rest.empty() || failed) return false;
    std::int64_t* fields[] = {&m.Minute, &m.Energy, &m.Balls, &m.Tickets};
    for (std::int64_t* field : fields) {
      const std::optional<std::uint64_t> number = TakeNumber(rest);
      if (!number) {
        failed = true;
        return false;
      }
      *field = static_cast<std::int64_t>(*number);
    }
    return true;
  }
  bool Failed() const { return failed; }

 private:
  std::string_view rest;
  bool failed = false;
};

void Refusal(sqlite3_context* context, int, sqlite3_value** args) {
  MinuteReader minutes(args[0]);
  const std::int64_t first = sqlite3_value_int64(args[1]);
  Gains kept;
  for (MinuteGains m; minutes.Next(m);) {
    if (m.Minute < first) continue;
    kept.Energy += m.Energy;
    kept.Balls += m.Balls;
    kept.Tickets += m.Tickets;
  }
  if (minutes.Failed()) return sqlite3_result_error(context, "recent gains do not decode", -1);
  const Gains gained{sqlite3_value_int64(args[2]), sqlite3_value_int64(args[3]), sqlite3_value_int64(args[4])};
  const HourlyLimits limits{sqlite3_value_int64(args[5]), sqlite3_value_int64(args[6]), sqlite3_value_int64(args[7])};
  // ApplyOne in the store maps 2, 3 and 4 back to the same outcomes, and the update's WHERE clause
  // lets only 0 through.
  switch (CheckHourlyLimits(limits, kept, gained)) {
    case UpdateOutcome::EnergyPerHour: return sqlite3_result_int(context, 2);
    case UpdateOutcome::BallsPerHour: return sqlite3_result_int(context, 3);
    case UpdateOutcome::TicketsPerHour: return sqlite3_result_int(context, 4);
    default: return sqlite3_result_int(context, 0);
  }
}

void Add(sqlite3_context* context, int, sqlite3_value** args) {
  MinuteReader minutes(args[0]);
  const std::int64_t first = sqlite3_value_int64(args[1]);
  MinuteGains now{sqlite3_value_int64(args[2]), sqlite3_value_int64(args[3]), sqlite3_value_int64(args[4]),
                  sqlite3_value_int64(args[5])};
  // Minutes only move forward, but a server whose clock is behind another's may add to an older one.
  bool placed = now.Energy <= 0 && now.Balls <= 0 && now.Tickets <= 0;
  BlobWriter out(static_cast<std::size_t>(sqlite3_value_bytes(args[0])));
  for (MinuteGains m; minutes.Next(m);) {
    if (m.Minute < first) continue;
    // Keeps the minutes rising: adding minute 102 to entries 100 and 103 writes 102 just before
    // 103.
    if (!placed && m.Minute >= now.Minute) {
      if (m.Minute == now.Minute) {
        now.Energy += m.Energy;
        now.Balls += m.Balls;
        now.Tickets += m.Tickets;
      }
      Put(out, now);
      placed = true;
      // The old entry is already summed into `now`; copying it as well would count its gains
      // twice.
      if (m.Minute == now.Minute) continue;
    }
    Put(out, m);
  }
  if (minutes.Failed()) return sqlite3_result_error(context, "recent gains do not decode", -1);
  // Reached when the blob had no counted minute at or after this one, the usual case of a new
  // latest minute.
  if (!placed) Put(out, now);
  const std::string_view blob = out.Written();
  if (blob.empty()) return sqlite3_result_null(context);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `out` is destroyed on
  // return.
  sqlite3_result_blob64(context, blob.data(), blob.size(), SQLITE_TRANSIENT);
}

}  // namespace

bool RegisterRecentGainsFunctions(sqlite3* db) {
  // Deterministic holds because the minutes come in as arguments and neither function reads a
  // clock.
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  // The fixed argument counts, 8 and 6, are what let the callbacks index `args` without looking at
  // the count. Registration applies to this connection only, so each one that runs the update
  // statements needs it.
  return sqlite3_create_function_v2(db, "recent_gains_refusal", 8, kFlags, nullptr, &Refusal, nullptr, nullptr,
                                    nullptr) == SQLITE_OK &&
         sqlite3_create_function_v2(db, "recent_gains_add", 6, kFlags, nullptr, &Add, nullptr, nullptr, nullptr) ==
             SQLITE_OK;
}

}  // namespace backend
