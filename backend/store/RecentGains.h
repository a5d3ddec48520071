// The per-player window of recent gains that both stores keep: energy, balls and tickets added per minute,
// summed over the last hour when an update is checked against its hourly limits. An update gains the energy
// above the stored energy, the balls above the stored total and its ticket delta (none below zero). The
// PostgreSQL store checks in SQL, in its apply_update function, which must say the same as CheckHourlyLimits
// (the store suite runs against both).
#pragma once

#include <algorithm>
#include <cstdint>

#include "backend/store/Store.h"

namespace backend {

struct Gains {
  std::int64_t Energy = 0;
  std::int64_t Balls = 0;
  std::int64_t Tickets = 0;
};

// Gains are kept per whole minute. A gain counts until its minute is more than an hour behind the current
// one, i.e. for 60 to 61 minutes: never less than an hour, so no hour ever holds more than the limit, and
// at most a minute longer, which only delays a player who is at the limit anyway.
inline constexpr std::int64_t kGainMinutesKept = 61;

inline std::int64_t GainMinute(std::int64_t now) { return now >= 0 ? now / 60 : (now - 59) / 60; }

// The first minute whose gains still count at `now`.
inline std::int64_t FirstCountedMinute(std::int64_t now) { return GainMinute(now) - (kGainMinutesKept - 1); }

// Updated, or the first hourly limit that `gained` on top of `recent` would exceed. A gain of nothing is
// never refused, so lowering a limit below what a player holds does not lock them out of plain updates.
inline UpdateOutcome CheckHourlyLimits(const HourlyLimits& limits, const Gains& recent, const Gains& gained) {
  auto over = [](std::int64_t limit, std::int64_t kept, std::int64_t gain) {
    return limit > 0 && gain > 0 && kept + gain > limit;
  };
  if (over(limits.Energy, recent.Energy, gained.Energy)) return UpdateOutcome::EnergyPerHour;
  if (over(limits.Balls, recent.Balls, gained.Balls)) return UpdateOutcome::BallsPerHour;
  if (over(limits.Tickets, recent.Tickets, gained.Tickets)) return UpdateOutcome::TicketsPerHour;
  return UpdateOutcome::Updated;
}

}  // namespace backend
