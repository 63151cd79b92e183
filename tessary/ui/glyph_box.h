#pragma once
// Picture boxes that keep what is drawn into them, and the glyph sheet they draw from.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tessary {

class GlyphBox : public QWidget {
  Q_OBJECT

 public:
  GlyphBox(const QColor& background, QWidget* parent);

  void SetPicture(const QPixmap& picture);
  void ClearPicture();
  bool HasPicture() const { return !picture_.isNull(); }
  void SetFramed(bool framed) { framed_ = framed; update(); }

 signals:
  void pressed(Qt::MouseButton button);
  void released(Qt::MouseButton button);
  void clicked();       // left button pressed and released inside
  void rightClicked();  // right button released inside
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QColor background_;
  QPixmap picture_;
  bool framed_ = false;
};

// The glyph sheet: codes 1 to 255 in cells of 8 x 8 pixels.
class GlyphSheet {
 public:
  explicit GlyphSheet(const QString& file);
  bool IsValid() const { return !image_.isNull(); }

  // The glyph of `code` drawn to `size` pixels; a null pixmap when the sheet is missing.
  QPixmap Glyph(int code, int size) const;
  // A text of glyphs on one line, `scale` screen pixels per sheet pixel.
  QPixmap Text(const QByteArray& codes, int scale) const;

 private:
  QImage image_;
};

}  // namespace tessary
