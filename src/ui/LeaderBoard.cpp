// The leaderboard panel's rows, rebuilt from the backend's list.
#include "ui/LeaderBoard.h"

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/ConnectionManager.h"

namespace {

struct CodePoint {
  std::size_t bytes;
  int utf16Units;
};

// The next character of UTF-8 text; a malformed byte counts as one character of one unit.
CodePoint NextCodePoint(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return {1, 1};
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return {1, 1};
  // Four-byte characters lie beyond the basic plane and take a surrogate pair.
  return {length, length == 4 ? 2 : 1};
}

}  // namespace

std::string LeaderBoard::ShownNickName(std::string_view nickName) {
  constexpr int CutAt = 12;
  constexpr int Kept = 10;
  int units = 0;
  std::size_t keptBytes = 0;
  for (std::size_t at = 0; at < nickName.size();) {
    const CodePoint c = NextCodePoint(nickName, at);
    if (units + c.utf16Units <= Kept) keptBytes = at + c.bytes;
    units += c.utf16Units;
    at += c.bytes;
  }
  if (units < CutAt) return std::string(nickName);
  return std::string(nickName.substr(0, keptBytes)) + "...";
}

void LeaderBoard::ClearItems() {
  if (!leaderBoardItems) return;
  for (const auto& item : *leaderBoardItems)
    if (item) lr::Destroy(item->GetGameObject());
  leaderBoardItems->clear();
}

void LeaderBoard::Build() {
  if (leaderBoardItems) ClearItems();
  else leaderBoardItems.emplace();
  // Only the latest request fills the board: one still waiting would add its rows to these.
  StopRoutine(building);
  building = StartRoutine(Rebuild());
}

lr::Routine LeaderBoard::Rebuild() {
  const std::optional<std::vector<GameData::PlayerData>> answer = co_await lr::ConnectionManager::GetLeaderBoard();
  if (!answer) co_return;
  int position = 1;
  for (const GameData::PlayerData& entry : *answer) {
    if (!leaderBoardItemTemplate || !container) {
      lr::Log::Error("LeaderBoard: the row template or the container is not set up");
      co_return;
    }
    lr::GameObject& copy = lr::Templates::Instantiate(*leaderBoardItemTemplate, &container->GetTransform());
    LeaderBoardItem* item = copy.GetComponent<LeaderBoardItem>();
    if (!item) {
      lr::Log::Error("LeaderBoard: the row template has no LeaderBoardItem");
      lr::Destroy(copy);
      co_return;
    }
    item->Initiate(position++, ShownNickName(entry.NickName.value_or("")), entry.Balls);
    leaderBoardItems->push_back(item);
  }
}
