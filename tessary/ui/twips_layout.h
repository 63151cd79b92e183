#pragma once
// The window's layout in twips at a scale that follows the window's size: every placed
// widget and every font grows and shrinks with it.

#include <QFont>
#include <QRect>
#include <vector>

class QWidget;

namespace tessary {

class TwipsLayout {
 public:
  // Places `widget` at `twips` now and whenever the scale changes; returns the widget.
  template <typename W>
  W* Place(W* widget, QRect twips) {
    PlaceWidget(widget, twips);
    return widget;
  }
  // Keeps the font of `widget` at `factor` times the application's font size, scaled.
  void ScaleFont(QWidget* widget, double factor = 1.0);

  void SetScale(double scale);
  double Scale() const { return scale_; }
  // A length in twips in pixels at the current scale.
  int Px(int twips) const;

 private:
  struct Placed {
    QWidget* widget;
    QRect twips;
  };
  struct Scaled {
    QWidget* widget;
    QFont font;
    double factor;
  };

  void PlaceWidget(QWidget* widget, QRect twips);
  void ApplyFont(const Scaled& entry) const;
  QRect Pixels(QRect twips) const;
  std::vector<Placed> placed_;
  std::vector<Scaled> fonts_;
  double scale_ = 1.0;
};

}  // namespace tessary
