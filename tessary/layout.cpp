#include "tessary/layout.h"

#include <cmath>

namespace tessary {

TwipsPoint CenterForm(long screenWidth, long screenHeight, long width, long height) {
  const long usedHeight = std::lround(screenHeight * 0.95);
  return {screenWidth / 2 - width / 2, usedHeight / 2 - height / 2};
}

}  // namespace tessary
