// One row of the leaderboard: position, nickname and score, each in a right-to-left label.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RtlLabel.h"

class LeaderBoardItem : public lr::Component {
 public:
  // Set in the row template.
  lr::Ref<lr::RtlLabel> numberRTL;
  lr::Ref<lr::RtlLabel> nickNameRTL;
  lr::Ref<lr::RtlLabel> totalScoreRTL;

  LeaderBoardItem& Initiate(int number, const std::string& nickName, int totalScore);
};
