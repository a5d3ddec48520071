// The autoplay bot: plays the game as a player would, only through inputs (swipes, taps, taps on the
// on-screen buttons, typing a nickname), deciding each frame from what the scene shows ahead of the
// figure. It never moves the figure itself. It keeps a report of every run it finished. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "play/ScenarioRunner.h"

namespace play {

struct RunReport {
  int Number = 0;
  double Distance = 0;
  int Balls = 0;
  int Tickets = 0;
  std::string EndedBy;              // "BaseObstacle", "EnemyObstacle", "StepJumpingObstacle", or what else
  bool LetGo = false;               // the bot had stopped steering (its distance limit)
  std::set<std::string> Crossed;    // block templates the figure ran through alive
};

class Autoplay : public InputSource {
 public:
  // Plays until `runs` runs have ended and their game-over message has been dismissed, then quits.
  // With no nickname, a new device registers one made from its identifier. A run in which the bot has
  // gone `stopAfter` units (0: no limit) is let go: the bot stops steering, as a tired player does, and the
  // next obstacle ends it.
  explicit Autoplay(int runs, float stopAfter = 0, std::string nickname = {});

  std::vector<ScriptInput> InputsFor(long long frame, lr::Engine& engine) override;
  void Observe(const std::vector<std::string>& events) override;

  const std::vector<RunReport>& Reports() const { return reports; }
  bool Finished() const { return finished; }
  // It stopped without playing its runs (the game kept answering with the connection-error message).
  bool GaveUp() const { return !whyGaveUp.empty(); }
  const std::string& WhyGaveUp() const { return whyGaveUp; }
  // It stopped because the game showed no button for the answer it had to give.
  bool Stuck() const { return !whyStuck.empty(); }
  const std::string& WhyStuck() const { return whyStuck; }
  // One line a finished run: distance, balls, tickets, what ended it.
  static std::string Describe(const RunReport& report);

 private:
  struct Threat {
    enum Kind { Jump, Slide, Block } Type = Block;
    float Distance = 0;      // from the figure's front to the threat's near side, along the track
    float Far = 0;           // to its far side
    float ClosingSpeed = 0;  // how fast the distance shrinks besides the figure's own speed
  };

  std::vector<ScriptInput> Menus(long long frame, lr::Engine& engine);
  // A tap on the shown button for the handler; when none is shown, the bot stops (Stuck).
  std::vector<ScriptInput> TapButton(long long frame, const std::string& handler);
  std::vector<ScriptInput> Drive(long long frame, lr::Engine& engine);
  std::vector<Threat> ThreatsIn(int line, lr::Engine& engine) const;
  void TrackBlocksCrossed(lr::Engine& engine);

  int runsWanted;
  float stopAfter;
  std::string nickname;
  std::vector<RunReport> reports;
  RunReport current;
  bool inRun = false;
  bool finished = false;
  bool quitInLobby = false;
  long long quitAt = -1;
  long long busyUntil = -1;  // a gesture or a wait in progress
  long long overSince = -1;
  std::string lastHit;
  float lastZ = 0;
  double lastTime = 0;
  float speed = 0;
  float feet = 0;            // the running collider's lowest point
  bool feetKnown = false;
  int targetLine = 0;
  bool typedName = false;
  int namesTried = 0;
  int connectionErrors = 0;
  std::string whyGaveUp;
  std::string whyStuck;
  long long missingSince = -1;
  long long answeredOverAt = -1;  // the frame of the tap on the last game-over message's OK  // the frame since which the button to tap has not been shown
  std::map<const void*, std::pair<std::string, float>> blocksAhead;  // block, its template and far end
};

}  // namespace play
