// Where the resident size of this process lies: /proc/self/smaps summed by what each mapping holds (the
// GL driver's libraries, the other libraries, the program, the heap, thread stacks, JIT code, shared
// images), the allocator's own count of the bytes in use, and the threads by name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench_game {

struct MemoryShare {
  std::string What;
  long long Bytes = 0;
};

// Resident bytes by kind of mapping, largest first; the shares add up to the resident size smaps gives.
std::vector<MemoryShare> ResidentByKind();

// Prints the shares, the allocator's figures and the threads.
void PrintMemoryMap(std::FILE* out);

}  // namespace bench_game
