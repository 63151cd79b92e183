/*
 * Remembers each placed widget with its rectangle in twips, and each scaled widget with its base
 * font and factor, then replays both lists when the scale changes. Pixels are always worked out
 * from the stored twips, not from the last geometry, so rounding does not add up over repeated
 * resizes. The lists hold plain pointers, so a registered widget must still exist at the next
 * SetScale.
 */
#include "tessary/ui/twips_layout.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "tessary/ui/qt_platform.h"

namespace tessary {

void TwipsLayout::PlaceWidget(QWidget* widget, QRect twips) {
  placed_.push_back({widget, twips});
  widget->setGeometry(Pixels(twips));
}

void TwipsLayout::ScaleFont(QWidget* widget, double factor) {
  fonts_.push_back({widget, widget->font(), factor});
  ApplyFont(fonts_.back());
}

void TwipsLayout::ApplyFont(const Scaled& entry) const {
  QFont font = entry.font;
  font.setPointSizeF(QApplication::font().pointSizeF() * entry.factor * scale_);
  entry.widget->setFont(font);
}

void TwipsLayout::SetScale(double scale) {
  scale_ = scale;
  for (const Scaled& entry : fonts_) ApplyFont(entry);
  for (const Placed& entry : placed_) entry.widget->setGeometry(Pixels(entry.twips));
}

int TwipsLayout::Px(int twips) const {
  // If tessary::Px(1440) is 96, 100 twips at scale 1.5 give 100 * 96 / 1440 * 1.5 = 10 pixels.
  return static_cast<int>(std::lround(twips * (tessary::Px(1440) / 1440.0) * scale_));
}

QRect TwipsLayout::Pixels(QRect twips) const {
  // Edges are scaled, not sizes, so neighbours stay flush at every scale.
  const int left = Px(twips.x());
  const int top = Px(twips.y());
  // A thin line keeps at least one pixel.
  return QRect(left, top, std::max(1, Px(twips.x() + twips.width()) - left),
               std::max(1, Px(twips.y() + twips.height()) - top));
}

}  // namespace tessary
