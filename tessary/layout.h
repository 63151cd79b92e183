#pragma once
// Window placement in twips (1/1440 inch).

namespace tessary {

struct TwipsPoint {
  long left = 0;
  long top = 0;
};

// Centres a window a little above the middle of the screen.
TwipsPoint CenterForm(long screenWidth, long screenHeight, long width, long height);

}  // namespace tessary
