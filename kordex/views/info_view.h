#pragma once
// The database info window: six totals beside fixed labels.

#include <string>
#include <utility>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex {

// UpDateInfo: ("Games:", "3"), ("Maps:", ...), ("Players:", ...), ("Total Frags:", ...),
// ("Total CTF:", ...), ("Total Points:", ...), in window order.
std::vector<std::pair<std::string, std::string>> UpDateInfo(const StatisticsModel& model);

}  // namespace kordex
