#include "tessary/ui/glyph_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "tessary/glyph_codes.h"

namespace tessary {

GlyphBox::GlyphBox(const QColor& background, QWidget* parent) : QWidget(parent), background_(background) {}

void GlyphBox::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void GlyphBox::ClearPicture() {
  picture_ = QPixmap();
  update();
}

void GlyphBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
  if (framed_) {
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void GlyphBox::mousePressEvent(QMouseEvent* event) { emit pressed(event->button()); }

void GlyphBox::mouseReleaseEvent(QMouseEvent* event) {
  emit released(event->button());
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton) emit clicked();
  if (event->button() == Qt::RightButton) emit rightClicked();
}

void GlyphBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

GlyphSheet::GlyphSheet(const QString& file) : image_(file) {
  if (image_.width() < kSheetWidth || image_.height() < kSheetHeight) image_ = QImage();
}

QPixmap GlyphSheet::Glyph(int code, int size) const {
  if (!IsValid() || code < 1) return QPixmap();
  const SheetCell cell = SheetCellOf(code);
  const QImage glyph = image_.copy(cell.x, cell.y, kSheetCellSize, kSheetCellSize);
  return QPixmap::fromImage(glyph.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QPixmap GlyphSheet::Text(const QByteArray& codes, int scale) const {
  const int size = kSheetCellSize * scale;
  QPixmap text(size * static_cast<int>(codes.size()), size);
  text.fill(Qt::black);
  QPainter painter(&text);
  for (int i = 0; i < codes.size(); ++i) painter.drawPixmap(i * size, 0, Glyph(static_cast<unsigned char>(codes[i]), size));
  return text;
}

}  // namespace tessary
