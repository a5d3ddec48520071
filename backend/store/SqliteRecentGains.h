// A SQLite player's recent gains, kept inside the player's own row as a small blob, and the two SQL
// functions through which the update statement checks and extends them. Keeping them in the row lets one
// UPDATE read, check and write a player and their hour, as the store's update did before it had one.
#pragma once

struct sqlite3;

namespace backend {

// The blob holds, per minute with a gain and in rising minute order, the minute and the three gains as
// unsigned LEB128 numbers: about eight bytes a minute, at most 61 minutes.
//
// Registers on `db`:
//   recent_gains_refusal(recent, first_minute, energy, balls, tickets, max_energy, max_balls, max_tickets):
//     0 when the gains fit the limits on top of those of minutes from first_minute, otherwise 2, 3 or 4 for
//     the first limit they exceed (energy, balls, tickets);
//   recent_gains_add(recent, first_minute, minute, energy, balls, tickets): the blob without minutes before
//     first_minute and with the gains added to `minute`; null when nothing is left.
// A blob that does not decode fails the statement. Throws nothing; false when registering fails.
bool RegisterRecentGainsFunctions(sqlite3* db);

}  // namespace backend
