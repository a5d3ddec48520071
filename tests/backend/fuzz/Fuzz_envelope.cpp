// The enciphered calls' bodies as they arrive: the envelope, its Base64 and cipher, and the inner record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzApi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  backend::Api& api = FuzzApi();
  ExpectHandled(api.Handle({"POST", "/api/Game/Login", body}));
  ExpectHandled(api.Handle({"POST", "/api/Game/Update", body}));
  return 0;
}
