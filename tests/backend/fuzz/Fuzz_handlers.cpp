// Each call's handler on an arbitrary inner record: the first byte picks the call; for login and update the
// rest is enciphered into a valid envelope, so the fuzzer reaches the record checks and the store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzApi.h"
#include "GameData/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string inner(reinterpret_cast<const char*>(data) + 1, size - 1);
  backend::Api& api = FuzzApi();
  static const char* const paths[] = {"/api/Game/Login", "/api/Game/Update", "/api/Player/GetSetting",
                                      "/api/Player/GetLeaderBoard"};
  const int call = data[0] % 4;
  std::string body = inner;
  if (call < 2) {
    const GameData::ENC_DEC::Result cipher = GameData::ENC_DEC::TryEncode(inner);
    if (!cipher.Text) return 0;
    GameData::SendREsData envelope;
    envelope.dataform = *cipher.Text;
    body = GameData::ToJson(envelope);
  }
  ExpectHandled(api.Handle({"POST", paths[call], body}));
  return 0;
}
