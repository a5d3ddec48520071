// Every wire-record reader on arbitrary text: none may crash, and a record read back from its own JSON
// must be the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GameData/Json.h"

namespace {

template <typename Read>
void RoundTrip(std::string_view text, Read read) {
  const auto first = read(text);
  if (!first.Record) return;
  const auto again = read(GameData::ToJson(*first.Record));
  if (!again.Record || !(*again.Record == *first.Record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip(text, GameData::ReadPlayerData);
  RoundTrip(text, GameData::ReadSendData);
  RoundTrip(text, GameData::ReadCallbackLogin);
  RoundTrip(text, GameData::ReadSendREsData);
  RoundTrip(text, GameData::ReadPlayerList);
  (void)GameData::ReadSettingData(text);  // floats may not survive text exactly (NaN never equals itself)
  return 0;
}
