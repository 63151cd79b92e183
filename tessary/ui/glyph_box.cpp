/*
 * Cuts glyphs out of a sheet image, draws them in single boxes, text strips and a name preview,
 * and turns keys and mouse actions on a box into signals. GlyphSheet returns a null pixmap for a
 * code it cannot draw, and the name painters leave a gap there. GlyphBox stores the sheet's
 * address and the code and cuts the glyph anew at each paint, so it fits the current size and
 * pixel ratio, and the sheet must outlive its use by the box. WholePixelScale gives box and
 * preview a whole number of device pixels per sheet pixel.
 */
#include "tessary/ui/glyph_box.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "tessary/glyph_codes.h"

namespace tessary {

namespace {
const QColor kEmptySlot(72, 72, 72);
// The focus mark: seen on the olive boxes, the black slots and the grey empty ones alike.
const QColor kFocusMark(0, 200, 255);

QAccessibleInterface* GlyphBoxAccessible(const QString& key, QObject* object) {
  // The key is the class name with its namespace and must match exactly. Null for other classes
  // lets Qt go on to its other factories.
  if (key == QLatin1String("tessary::GlyphBox") && object && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Button);
  return nullptr;
}
}  // namespace

GlyphSheet::GlyphSheet(const QString& file) : image_(file) {
  // An image that failed to load has size 0 x 0 and is caught here too. One that is kept holds all
  // 255 cells.
  if (image_.width() < kSheetWidth || image_.height() < kSheetHeight) image_ = QImage();
}

QPixmap GlyphSheet::Glyph(int code, int scale, qreal devicePixelRatio) const {
  if (!IsValid() || code < 1) return QPixmap();
  const SheetCell cell = SheetCellOf(code);
  const int size = kSheetCellSize * scale;
  // Fast transformation repeats pixels without blending, so black stays pure black, which the
  // masks made from these glyphs depend on.
  QPixmap glyph = QPixmap::fromImage(image_.copy(cell.x, cell.y, kSheetCellSize, kSheetCellSize)
                                         .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // The scale counts device pixels: at scale 3 the glyph has 24, drawn 16 logical pixels wide at a
  // ratio of 1.5.
  glyph.setDevicePixelRatio(devicePixelRatio);
  return glyph;
}

QPixmap GlyphSheet::Text(const QByteArray& codes, int scale) const {
  const int size = kSheetCellSize * scale;
  QPixmap text(size * static_cast<int>(codes.size()), size);
  // A new pixmap has undefined content; cells whose code cannot be drawn stay black.
  text.fill(Qt::black);
  QPainter painter(&text);
  for (int i = 0; i < codes.size(); ++i)
    painter.drawPixmap(i * size, 0, Glyph(static_cast<unsigned char>(codes[i]), scale));
  return text;
}

QImage GlyphSheet::Name(const std::vector<int>& codes, int scale, const QColor& background) const {
  const int size = kSheetCellSize * scale;
  const int border = 2 * scale;
  // The border is two sheet pixels on each side: 15 codes at scale 2 give 240 + 8 by 16 + 8
  // pixels.
  QImage name(size * static_cast<int>(codes.size()) + 2 * border, size + 2 * border, QImage::Format_RGB32);
  name.fill(background);
  QPainter painter(&name);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    QPixmap glyph = Glyph(codes[i], scale);
    if (glyph.isNull()) continue;
    glyph.setMask(glyph.createMaskFromColor(Qt::black));  // the game draws only the strokes
    painter.drawPixmap(border + size * static_cast<int>(i), border, glyph);
  }
  return name;
}

int WholePixelScale(QSize size, int cells, qreal devicePixelRatio) {
  // A hair of tolerance, so that 24 logical pixels at a ratio of 1.25 still give 30 / 8.
  const auto whole = [&](int logical, int sheetPixels) {
    return static_cast<int>(std::floor(logical * devicePixelRatio / sheetPixels + 1e-6));
  };
  // The tighter direction decides: 15 cells in 304 x 30 at ratio 1 allow 2 across and 3 down, so
  // 2. The minimum of 1 means a box that is too small clips its glyph.
  return std::max(1, std::min(whole(size.width(), kSheetCellSize * cells), whole(size.height(), kSheetCellSize)));
}

GlyphBox::GlyphBox(const QColor& background, QWidget* parent) : QWidget(parent), background_(background) {
  // The static makes the first box install the factory, once for the whole process.
  static const bool installed = (QAccessible::installFactory(GlyphBoxAccessible), true);
  (void)installed;
}

bool GlyphBox::SetGlyph(const GlyphSheet& sheet, int code) {
  picture_ = QPixmap();
  // Codes of 256 and more count as drawable and show the cell of code 1, so EmptySlotTag passed
  // here would not look empty.
  const bool drawable = sheet.IsValid() && code >= 1;
  sheet_ = drawable ? &sheet : nullptr;
  glyph_ = drawable ? code : -1;
  update();
  return drawable;
}

void GlyphBox::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  // paintEvent prefers a glyph to a picture, so an earlier glyph has to be forgotten for the
  // picture to show.
  glyph_ = -1;
  update();
}

void GlyphBox::ClearPicture() {
  picture_ = QPixmap();
  glyph_ = -1;
  update();
}

void GlyphBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), emptyLook_ && !HasPicture() ? kEmptySlot : background_);
  // SetGlyph sets glyph_ and sheet_ together, so a code of 0 or more means sheet_ is not null.
  if (glyph_ >= 0) {
    const qreal ratio = devicePixelRatioF();
    const QSize inner = size() - QSize(2 * rim_, 2 * rim_);
    painter.drawPixmap(rim_, rim_, sheet_->Glyph(glyph_, WholePixelScale(inner, 1, ratio), ratio));
  } else if (!picture_.isNull()) {
    painter.drawPixmap(0, 0, picture_);
  }
  if (framed_) {
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (hasFocus()) {
    painter.setPen(QPen(kFocusMark, 2));
    // The pen is 2 wide and centred on the line, so insetting by 1 keeps the whole stroke inside
    // the box. Painted last, it covers the frame.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

void GlyphBox::keyPressEvent(QKeyEvent* event) {
  // Shift is not listed, so Shift with an arrow key still steps.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // With keysActivate_ off, these keys go to QWidget like typed glyphs.
      if (!keysActivate_) break;
      emit activated();
      return;
    case Qt::Key_Left: emit stepped(-1, 0); return;
    case Qt::Key_Right: emit stepped(1, 0); return;
    case Qt::Key_Up: emit stepped(0, -1); return;
    case Qt::Key_Down: emit stepped(0, 1); return;
    default: break;
  }
  QWidget::keyPressEvent(event);  // typed glyphs go on to the window
}

void GlyphBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  emit focused();
}

void GlyphBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void GlyphBox::mousePressEvent(QMouseEvent* event) {
  // QWidget's own handler would ignore the press and pass it to the parent, so it is not called.
  pressedAt_ = event->position().toPoint();
  dragging_ = false;
  emit pressed(event->button());
}

void GlyphBox::mouseMoveEvent(QMouseEvent* event) {
  // Once dragging_ is set, dragged is not emitted again until a new press. At a start distance of
  // 10, moving 6 across and 4 down is enough.
  if (dragging_ || !(event->buttons() & Qt::LeftButton) ||
      (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
    return;
  dragging_ = true;
  emit dragged();
}

void GlyphBox::mouseReleaseEvent(QMouseEvent* event) {
  // Sent even when the button comes up outside the box, and before any click signal.
  emit released(event->button());
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton) emit clicked();
  if (event->button() == Qt::RightButton) emit rightClicked();
}

// Qt sends this in place of the second press, so pressed is not emitted again, while the second
// release still emits clicked.
void GlyphBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

NamePreview::NamePreview(const GlyphSheet& sheet, int cells, QWidget* parent)
    : QWidget(parent), sheet_(sheet), cells_(cells) {}

void NamePreview::SetName(const std::vector<int>& codes) {
  codes_ = codes;
  update();
}

void NamePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kConsoleBackground);
  const qreal ratio = devicePixelRatioF();
  // A small border of background, as the game leaves around its text.
  const QSize inner = size() - QSize(4, 4);
  // Based on cells_, not on the name's length, so glyphs keep their size while the name grows.
  const int scale = WholePixelScale(inner, cells_, ratio);
  // In logical pixels and often fractional: scale 3 at ratio 1.25 gives 19.2, exactly 24 device
  // pixels. Rounding it would open gaps or overlaps between glyphs.
  const qreal step = kSheetCellSize * scale / ratio;
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    QPixmap glyph = sheet_.Glyph(codes_[i], scale, ratio);
    if (glyph.isNull()) continue;
    glyph.setMask(glyph.createMaskFromColor(Qt::black));  // the game draws only the strokes
    painter.drawPixmap(QPointF(2 + step * static_cast<qreal>(i), 2), glyph);
  }
}

}  // namespace tessary
