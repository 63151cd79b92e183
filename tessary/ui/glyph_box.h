#pragma once
// Picture boxes that keep what is drawn into them, the glyph sheet they draw from, and the
// preview of a whole name.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace tessary {

// The glyph sheet: codes 1 to 255 in cells of 8 x 8 pixels.
class GlyphSheet {
 public:
  explicit GlyphSheet(const QString& file);
  bool IsValid() const { return !image_.isNull(); }

  // The glyph of `code`, `scale` device pixels for each sheet pixel, for a screen of
  // `devicePixelRatio`; a null pixmap when the sheet is missing.
  QPixmap Glyph(int code, int scale, qreal devicePixelRatio = 1.0) const;
  // A text of glyphs on one line on black, `scale` screen pixels per sheet pixel.
  QPixmap Text(const QByteArray& codes, int scale) const;
  // The name as the game shows it: only the glyphs' strokes, `scale` pixels per sheet pixel,
  // on `background` with a border of two sheet pixels.
  QImage Name(const std::vector<int>& codes, int scale, const QColor& background) const;

 private:
  QImage image_;
};

// What the game draws names on: its console and its scoreboard.
inline const QColor kConsoleBackground(20, 16, 10);
inline const QColor kScoreboardBackground(46, 52, 70);

// The whole device pixels that stand for one sheet pixel when `cells` glyphs side by side
// must fit into `size` (in logical pixels); at least one.
int WholePixelScale(QSize size, int cells, qreal devicePixelRatio);

// Screen readers take a glyph box, which picks or chooses, for a button.
class GlyphBox : public QWidget {
  Q_OBJECT

 public:
  GlyphBox(const QColor& background, QWidget* parent);

  // Shows glyph `code` at its top-left corner, as large as whole pixels allow; false (and
  // the box cleared) when the sheet cannot draw it.
  bool SetGlyph(const GlyphSheet& sheet, int code);
  // Shows a fixed picture instead.
  void SetPicture(const QPixmap& picture);
  void ClearPicture();
  bool HasPicture() const { return !picture_.isNull() || glyph_ >= 0; }
  // The code shown, -1 for none.
  int Glyph() const { return glyph_; }
  void SetFramed(bool framed) {
    framed_ = framed;
    update();
  }
  // A rim of the background around the glyph, so that strokes at the cell's edge stand
  // out from a light window behind the box.
  void SetRimmed(bool rimmed) {
    rim_ = rimmed ? 1 : 0;
    update();
  }
  // Whether Enter and Space emit activated(); otherwise they go on to the window.
  void SetKeysActivate(bool keysActivate) { keysActivate_ = keysActivate; }
  // A box without a picture looks empty (grey), unlike one showing a blank glyph.
  void SetEmptyLook(bool emptyLook) {
    emptyLook_ = emptyLook;
    update();
  }

 signals:
  void pressed(Qt::MouseButton button);
  void released(Qt::MouseButton button);
  void clicked();       // left button pressed and released inside
  void rightClicked();  // right button released inside
  void doubleClicked();
  // The left button held and moved away from where it was pressed: a drag begins.
  void dragged();
  // From the keyboard, in a box that takes focus: Enter or Space, an arrow key, the focus.
  void activated();
  void stepped(int columns, int rows);
  void focused();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QColor background_;
  QPixmap picture_;
  const GlyphSheet* sheet_ = nullptr;
  int glyph_ = -1;
  bool framed_ = false;
  int rim_ = 0;
  bool emptyLook_ = false;
  bool keysActivate_ = true;
  QPoint pressedAt_;
  bool dragging_ = false;
};

// The name as the game shows it: the glyphs side by side on the game's dark background.
class NamePreview : public QWidget {
  Q_OBJECT

 public:
  NamePreview(const GlyphSheet& sheet, int cells, QWidget* parent);
  void SetName(const std::vector<int>& codes);
  const std::vector<int>& Name() const { return codes_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const GlyphSheet& sheet_;
  int cells_;
  std::vector<int> codes_;
};

}  // namespace tessary
