#pragma once
// Window placement in twips (1/1440 inch).

namespace tessary {

struct TwipsPoint {
  long left = 0;
  long top = 0;
};

// Centres a window a little above the middle of the screen.
TwipsPoint CenterForm(long screenWidth, long screenHeight, long width, long height);

// The free area of a screen (without panels), in the same units as the window's size.
struct ScreenArea {
  long left = 0;
  long top = 0;
  long width = 0;
  long height = 0;
};

// Where a window goes: placed as CenterForm does, then moved into the free area so that its
// title bar and menus can be reached; one larger than the area keeps its top-left corner there.
TwipsPoint PlaceOnScreen(const ScreenArea& area, long width, long height);

// The largest scale, at most 1, at which a window of this size fits into the area.
double FitScale(const ScreenArea& area, long width, long height);

}  // namespace tessary
