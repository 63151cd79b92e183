/*
 * Computes window positions and a shrink factor from plain numbers; PlaceOnScreen starts from
 * CenterForm's result and then limits it to the free area.
 */
#include "tessary/layout.h"

#include <algorithm>
#include <cmath>

namespace tessary {

TwipsPoint CenterForm(long screenWidth, long screenHeight, long width, long height) {
  // Height 10800 counts as 10260, so a window 5000 high starts at 5130 - 2500 = 2630 instead of
  // 2900.
  const long usedHeight = std::lround(screenHeight * 0.95);
  return {screenWidth / 2 - width / 2, usedHeight / 2 - height / 2};
}

TwipsPoint PlaceOnScreen(const ScreenArea& area, long width, long height) {
  const TwipsPoint centred = CenterForm(area.width, area.height, width, height);
  // The lower bound is applied last: with room 1000 and size 1200, min gives at most -200 and max
  // turns that into 0.
  const auto inside = [](long at, long size, long room) { return std::max(0L, std::min(at, room - size)); };
  return {area.left + inside(centred.left, width, area.width), area.top + inside(centred.top, height, area.height)};
}

double FitScale(const ScreenArea& area, long width, long height) {
  if (width <= 0 || height <= 0) return 1.0;
  return std::min({1.0, static_cast<double>(area.width) / width, static_cast<double>(area.height) / height});
}

}  // namespace tessary
