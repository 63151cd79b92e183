/*
 * Mixes the slot count, then slot by slot the name, team, columns and frag row, then the events
 * into one running hash; the order is part of the result, so reordering the steps changes the
 * digest of an unchanged level.
 */
#include "kordex/analysis/level_digest.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/hash.h"

namespace kordex {

std::string LevelDigest(const StatisticsModel& model, int m) {
  // FNV-1a over 32-bit words: plenty for telling a level's versions apart.
  common::Fnv1a h;
  auto mix = [&h](uint32_t word) { h.Mix(word); };
  const int slots = model.MapPlayerCount(m);
  mix(static_cast<uint32_t>(slots));
  std::vector<int32_t> row(static_cast<size_t>(slots));
  for (int s = 1; s <= slots; ++s) {
    for (const char c : model.SlotName(m, s)) mix(static_cast<unsigned char>(c));
    // Team 1 gives 0x101, above the 0xFF a name byte can reach, so this word also marks where the
    // name ends.
    mix(0x100u + static_cast<uint32_t>(model.SlotTeam(m, s)));
    const std::array<float, 16> stats = model.StatRow(m, s);
    for (int c = 1; c <= ColumnCount; ++c) {
      uint32_t bits = 0;
      static_assert(sizeof bits == sizeof(float));
      // The exact bits are hashed, so 0 and -0 differ.
      std::memcpy(&bits, &stats[static_cast<size_t>(c)], sizeof bits);
      mix(bits);
    }
    model.FragRow(m, s, slots, row.data());
    for (const int32_t f : row) mix(static_cast<uint32_t>(f));
  }
  for (const auto& [subject, second] : model.EventList(m)) {
    mix(static_cast<uint32_t>(subject));
    mix(static_cast<uint32_t>(second));
  }
  // Sixteen zero-padded digits and the terminator.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.Value()));
  return hex;
}

}  // namespace kordex
