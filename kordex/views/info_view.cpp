#include "kordex/views/info_view.h"

#include <cmath>

namespace kordex {

std::vector<std::pair<std::string, std::string>> UpDateInfo(const StatisticsModel& model) {
  // Whole-number running sums: every addition is rounded (halves to even), as a whole-number
  // total has always been kept.
  auto total = [&](int column) {
    double sum = 0;
    for (int p = 1; p <= model.PlayerCount(); ++p) sum = std::nearbyint(sum + model.Stat(AllDataRecord, p, column));
    return static_cast<long long>(sum);
  };
  const long long frags = total(ColFrags);
  const long long ctf = total(ColTotalCTF);
  return {
      {"Games:", std::to_string(model.GameCount())},
      {"Maps:", std::to_string(model.MapRecordCount())},
      {"Players:", std::to_string(model.PlayerCount())},
      {"Total Frags:", std::to_string(frags)},
      {"Total CTF:", std::to_string(ctf)},
      {"Total Points:", std::to_string(frags + ctf)},
  };
}

}  // namespace kordex
