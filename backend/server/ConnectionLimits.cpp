// The connection counts behind ConnectionLimits.
#include "backend/server/ConnectionLimits.h"

namespace backend {

// Holds one lock over both checks and both increments, so that simultaneous calls cannot pass a
// limit together; Release undoes one admission and ignores an address that has no entry.
ConnectionLimits::Verdict ConnectionLimits::Admit(std::string_view address) {
  std::lock_guard lock(mutex);
  if (maxTotal > 0 && open >= maxTotal) return Verdict::TotalFull;
  auto [it, added] = byAddress.try_emplace(std::string(address), 0);
  // Refusing here leaves no empty entry behind: a count that reached a nonzero limit was there
  // before try_emplace.
  if (maxPerAddress > 0 && it->second >= maxPerAddress) return Verdict::AddressFull;
  ++it->second;
  ++open;
  return Verdict::Admitted;
}

void ConnectionLimits::Release(std::string_view address) {
  std::lock_guard lock(mutex);
  auto it = byAddress.find(std::string(address));
  if (it == byAddress.end()) return;
  --open;
  if (--it->second == 0) byAddress.erase(it);
}

std::size_t ConnectionLimits::Open() const {
  std::lock_guard lock(mutex);
  return open;
}

std::size_t ConnectionLimits::OpenFrom(std::string_view address) const {
  std::lock_guard lock(mutex);
  auto it = byAddress.find(std::string(address));
  return it == byAddress.end() ? 0 : it->second;
}

}  // namespace backend
