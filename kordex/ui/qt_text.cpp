/*
 * Converts between the core's byte strings and Qt's Unicode strings: one pair for cell text, one
 * for file paths, and a one-way conversion for messages.
 */
#include "kordex/ui/qt_text.h"

#include <QFile>
#include <QStringDecoder>

namespace kordex::ui {

QString FromBytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromMessage(const std::string& text) {
  // Stateless makes a sequence cut off at the end an error too, so such text also falls back to
  // Latin-1.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString out = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (utf8.hasError()) out = FromBytes(text);
  // Pairs go first; otherwise one "\r\n" would become two line breaks.
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

}  // namespace kordex::ui
