// The payload cipher on arbitrary cipher text (must refuse or decode, never crash), and on arbitrary plain
// text (what Encode makes, Decode gives back byte for byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "GameData/ENC_DEC.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GameData::ENC_DEC::Configure("Fz7kQ2pA", "Lm3xW9rB");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)GameData::ENC_DEC::TryDecode(text);
  const GameData::ENC_DEC::Result cipher = GameData::ENC_DEC::TryEncode(text);
  if (cipher.Text) {
    const GameData::ENC_DEC::Result plain = GameData::ENC_DEC::TryDecode(*cipher.Text);
    if (!plain.Text || *plain.Text != text) std::abort();
  }
  return 0;
}
