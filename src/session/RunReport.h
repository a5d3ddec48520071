// The report of a lost run to the backend: the run's balls and tickets added to the profile's totals. It is
// kept in the preference store from the moment the run is lost until the backend has taken it, so a game
// closed or killed at the game-over message sends it at its next login; and it is sent once: a kept report
// whose totals the backend already holds is dropped. Main thread only.
#pragma once

#include <optional>
#include <string>

struct RunReport {
  std::string PlayerId;
  // The profile's totals before the run, and what the run collected.
  int BallsBefore = 0;
  int TicketsBefore = 0;
  int Balls = 0;
  int Tickets = 0;

  // The stored form, one line; none when the text is not one.
  std::string Format() const;
  static std::optional<RunReport> Parse(const std::string& text);
  bool operator==(const RunReport&) const = default;
};

// Keeps the report of the run just lost, adds it to the profile (GameManager) and sends it.
void ReportLostRun(int balls, int tickets);

// After a login that filled the profile with the backend's values: sends the kept report of this player
// that the backend does not hold yet, on top of its totals, and drops a report the backend already holds
// or one of another player.
void DeliverKeptRunReport();

// The report kept on the device, if any.
std::optional<RunReport> KeptRunReport();
