// One leaderboard row.
#include "ui/LeaderBoardItem.h"

// Fills one row's three labels, skipping any that is not set, and returns the row for chaining.
LeaderBoardItem& LeaderBoardItem::Initiate(int number, const std::string& nickName, int totalScore) {
  if (numberRTL) numberRTL->SetText(std::to_string(number));
  if (nickNameRTL) nickNameRTL->SetText(nickName);
  if (totalScoreRTL) totalScoreRTL->SetText(std::to_string(totalScore));
  return *this;
}
