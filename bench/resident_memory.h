#pragma once
// The process's resident memory as the system counts it (/proc/self/smaps_rollup):
// every page in memory, a huge page as the 2 MiB it holds, whoever asked for it.
#include <cstdio>
#include <cstring>
#include <optional>

namespace bench {

struct ResidentMemory {
  long long bytes = 0;           // resident, all mappings ("Rss")
  long long anonymousBytes = 0;  // of it, private memory not backed by a file ("Anonymous")
  long long hugeBytes = 0;       // of it, in transparent huge pages ("AnonHugePages")
};

// Nothing where the system does not give the figures.
inline std::optional<ResidentMemory> ResidentNow() {
  std::FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
  if (!file) return std::nullopt;
  ResidentMemory found;
  bool rss = false;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    long long kib = 0;
    if (std::sscanf(line, "Rss: %lld kB", &kib) == 1) {
      found.bytes = kib << 10;
      rss = true;
    } else if (std::sscanf(line, "Anonymous: %lld kB", &kib) == 1) {
      found.anonymousBytes = kib << 10;
    } else if (std::sscanf(line, "AnonHugePages: %lld kB", &kib) == 1) {
      found.hugeBytes = kib << 10;
    }
  }
  std::fclose(file);
  if (!rss) return std::nullopt;
  return found;
}

}  // namespace bench
