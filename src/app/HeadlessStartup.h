// What a headless run of the game does when nobody drives it: plays the start-up to the lobby (a new
// device registers a nickname made from its identifier, typed into the nickname field and signed in
// with the sign-in button, as a player would), stays a moment and quits. Reads the game from outside.
#pragma once

namespace lr {
class Engine;
}

enum class StartupOutcome {
  Running,        // not there yet
  ReachedLobby,   // the main scene's lobby is up with no message over it
  BackendFailed,  // a message is up and stays up: the backend could not be used (or the nickname was taken)
  TimedOut,       // neither within the time allowed
};

class HeadlessStartup {
 public:
  // Seconds of unscaled time the start-up may take; frames to stay in the lobby before quitting.
  HeadlessStartup(lr::Engine& engine, double timeLimit = 60.0, int lobbyFrames = 60);
  ~HeadlessStartup();
  HeadlessStartup(const HeadlessStartup&) = delete;
  HeadlessStartup& operator=(const HeadlessStartup&) = delete;

  StartupOutcome Outcome() const { return outcome; }

 private:
  void Step();

  lr::Engine& engine;
  double timeLimit;
  int lobbyFrames;
  int systemId = 0;
  StartupOutcome outcome = StartupOutcome::Running;
  int framesInLobby = 0;
  double messageSince = -1.0;
  bool typedNickName = false;
};
