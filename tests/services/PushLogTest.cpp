// The push-messaging registration and its handlers over the stand-in: the check's status, the token and
// message events arriving off the main thread, and the log lines they write.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/push/PushMessaging.h"
#include "session/GameManager.h"

namespace {

constexpr float kFrame = 0.25f;

TEST(PushMessagingHandlers, EventsOffTheMainThreadReachTheirLogLines) {
  struct Case {
    lr::DependencyStatus status;
    bool available;
  };
  for (const Case& c : {Case{lr::DependencyStatus::Available, true}, Case{lr::DependencyStatus::Missing, false},
                        Case{lr::DependencyStatus::BeingUpdated, false}}) {
    SCOPED_TRACE(lr::ToString(c.status));
    lr::Engine engine;
    lr::PushOptions options;
    options.Status = c.status;
    options.CheckDelaySeconds = 0.25;
    options.TokenDelaySeconds = 0.5;
    lr::PushMessaging::Configure(options);
    lr::LogCapture log;
    // The profile component without its life cycle: only the registration is wanted here.
    auto& object = lr::GameObject::Create("GameManager");
    object.SetActive(false);
    GameManager& game = object.AddComponent<GameManager>();

    std::atomic<bool> eventsOffMain{true};
    const auto main = std::this_thread::get_id();
    game.IniPushMessaging();
    engine.RunFrames(2, kFrame);
    // Subscribed after the game's own handlers, so it sees the thread they ran on.
    auto probe = [&](auto&&...) { eventsOffMain = eventsOffMain && std::this_thread::get_id() != main; };
    lr::PushMessaging::TokenReceived().Add(probe);
    lr::PushMessaging::MessageReceived().Add(probe);
    engine.RunFrames(4, kFrame);
    EXPECT_EQ(lr::PushMessaging::DeliverMessage({"/topics/news", "m-1", {}}), c.available);
    engine.Frame(kFrame);

    if (c.available) {
      EXPECT_TRUE(log.Contains(lr::LogLevel::Info, "registration token"));
      EXPECT_TRUE(log.Contains(lr::LogLevel::Info, "Received a new message from: /topics/news"));
      EXPECT_TRUE(eventsOffMain);
      EXPECT_FALSE(log.Contains(lr::LogLevel::Error, "push"));
    } else {
      EXPECT_TRUE(log.Contains(lr::LogLevel::Error, lr::ToString(c.status)));
      EXPECT_FALSE(log.Contains(lr::LogLevel::Info, "registration token"));
    }
  }
}

}  // namespace
