// The lost run's report: kept in the preference store until the backend has taken it.
#include "session/RunReport.h"

#include <sstream>
#include <utility>

#include "platform/core/Task.h"
#include "platform/device/Device.h"
#include "session/GameManager.h"

namespace {

constexpr const char* kReportKey = "RUN_REPORT";

void Keep(const RunReport& report) { lr::Device::Prefs().SetString(kReportKey, report.Format()); }

// Runs on its own: the scene that lost the run may be gone before the answer.
lr::Task<void> Send(RunReport report) {
  GameManager* game = GameManager::Instance();
  if (!game) co_return;
  const bool taken = co_await game->UpdatePlayerDataAsync(report.Tickets);
  // Kept until taken; a report put in its place meanwhile is another run's and stays.
  if (taken && KeptRunReport() == report) lr::Device::Prefs().DeleteKey(kReportKey);
}

// Adds the run to the profile's totals as they stand in the report, then sends the profile.
void AddAndSend(GameManager& game, const RunReport& report) {
  // Before the first login there is nobody to send it for later.
  if (!report.PlayerId.empty()) Keep(report);
  game.SetTotalCollectedBalls(report.BallsBefore + report.Balls);
  game.SetTotalCollectedTickets(report.TicketsBefore + report.Tickets);
  (void)Send(report);
}

}  // namespace

std::string RunReport::Format() const {
  return std::to_string(BallsBefore) + " " + std::to_string(TicketsBefore) + " " + std::to_string(Balls) + " " +
         std::to_string(Tickets) + " " + PlayerId;
}

std::optional<RunReport> RunReport::Parse(const std::string& text) {
  std::istringstream in(text);
  RunReport report;
  if (!(in >> report.BallsBefore >> report.TicketsBefore >> report.Balls >> report.Tickets)) return std::nullopt;
  if (in.get() != ' ') return std::nullopt;
  std::getline(in, report.PlayerId, '\0');
  if (report.PlayerId.empty()) return std::nullopt;
  return report;
}

std::optional<RunReport> KeptRunReport() {
  const lr::PreferenceStore& prefs = lr::Device::Prefs();
  if (!prefs.HasKey(kReportKey)) return std::nullopt;
  return RunReport::Parse(prefs.GetString(kReportKey));
}

void ReportLostRun(int balls, int tickets) {
  GameManager* game = GameManager::Instance();
  if (!game) return;
  RunReport report;
  report.PlayerId = game->PlayerId().value_or("");
  report.BallsBefore = game->TotalCollectedBalls();
  report.TicketsBefore = game->TotalCollectedTickets();
  report.Balls = balls;
  report.Tickets = tickets;
  AddAndSend(*game, report);
}

void DeliverKeptRunReport() {
  std::optional<RunReport> kept = KeptRunReport();
  if (!kept) {
    lr::Device::Prefs().DeleteKey(kReportKey);  // nothing, or nothing readable
    return;
  }
  GameManager* game = GameManager::Instance();
  if (!game) return;
  // Another player's report can't be sent for them; the backend already holds the one whose totals it shows
  // (its answer to the report came after the game was closed, or was lost).
  const bool taken = game->TotalCollectedBalls() == kept->BallsBefore + kept->Balls &&
                     game->TotalCollectedTickets() == kept->TicketsBefore + kept->Tickets;
  if (game->PlayerId() != kept->PlayerId || taken) {
    lr::Device::Prefs().DeleteKey(kReportKey);
    return;
  }
  // On top of the backend's totals, which may have moved since.
  kept->BallsBefore = game->TotalCollectedBalls();
  kept->TicketsBefore = game->TotalCollectedTickets();
  AddAndSend(*game, *kept);
}
