// Fills the leaderboard panel with one row per player of the backend's list, rebuilt from scratch on
// every Build. Only the latest Build fills the board: an earlier one still waiting for its answer is
// dropped, so overlapping opens never show the list twice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Templates.h"
#include "ui/LeaderBoardItem.h"

class LeaderBoard : public lr::Component {
 public:
  // Set by the scene: the row that is copied for each entry, and the object the rows go under (its
  // layout orders them).
  std::optional<lr::Template> leaderBoardItemTemplate;
  lr::Ref<lr::GameObject> container;

  // Starts a rebuild and returns at once; the rows appear when the backend has answered.
  void Build();

  // The rows on screen; none before the first Build.
  const std::optional<std::vector<lr::Ref<LeaderBoardItem>>>& Items() const { return leaderBoardItems; }

  // The nickname as a row shows it: 12 or more UTF-16 units become the first 10 and "...". A character
  // that needs two units is never split: when the 10th unit would be its first half, it is left out.
  static std::string ShownNickName(std::string_view nickName);

 private:
  void ClearItems();
  lr::Routine Rebuild();

  std::optional<std::vector<lr::Ref<LeaderBoardItem>>> leaderBoardItems;
  lr::RoutineHandle building;
};
