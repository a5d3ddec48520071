// The autoplay bot facing a message whose button never shows: it stops within a couple of seconds and
// says why, instead of tapping the missing button until its frame limit.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "play/Autoplay.h"
#include "ui/MassageBoxManager.h"

namespace play::test {
namespace {

TEST(Autoplay, StopsWhenTheButtonItMustTapStaysMissing) {
  MainGame game(1);
  game.Play(nullptr, 5);
  MassageBoxManager* box = MassageBoxManager::Instance();
  ASSERT_NE(box, nullptr);
  box->ShowGameOverDialogue();
  box->okButton->GetGameObject().SetActive(false);

  Autoplay bot(1);
  const PlayedGame played = game.Play(&bot, 600);
  EXPECT_TRUE(bot.Stuck());
  EXPECT_NE(bot.WhyStuck().find("\"ok\""), std::string::npos) << bot.WhyStuck();
  EXPECT_TRUE(bot.Finished());
  EXPECT_LT(played.Lines.size(), 400u) << "the bot went on after it could not";
  EXPECT_TRUE(played.Problems.empty()) << played.Problems.front();
}

}  // namespace
}  // namespace play::test
