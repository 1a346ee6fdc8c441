/*
 * Maps a font of the form model to a Qt font by keeping the installed families from a preference
 * list and converting points to pixels. qtFont combines both results, and qtPrimaryFamily takes
 * the head of the same list.
 */
#include "frontends/qt/qt_fonts.h"

#include <QFontDatabase>
#include <cmath>

namespace lyrd {

namespace {

bool installed(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

bool isMonospaced(const std::string& family) {
  return family == "Courier New" || family == "Courier" || family == "MS Gothic";
}

}  // namespace

QStringList qtFontFamilies(const std::string& family) {
  QStringList wanted;
  if (isMonospaced(family)) {
    wanted = {QString::fromStdString(family), "Courier New", "Liberation Mono", "DejaVu Sans Mono",
              // Japanese characters in a monospaced text.
              "IPAGothic", "IPAPGothic"};
  } else {
    wanted = {QString::fromStdString(family), "MS PGothic", "IPAPGothic", "IPAGothic"};
  }
  QStringList out;
  // Asking for "Courier New" puts that name in the list twice; the second is dropped here,
  // ignoring case.
  for (const QString& f : wanted)
    if (!out.contains(f, Qt::CaseInsensitive) && installed(f)) out << f;
  // The system font keeps the list from being empty, which the front() in qtPrimaryFamily relies
  // on.
  if (out.isEmpty()) {
    QFont fallback = QFontDatabase::systemFont(isMonospaced(family) ? QFontDatabase::FixedFont
                                                                    : QFontDatabase::GeneralFont);
    out << fallback.family();
  }
  return out;
}

QString qtPrimaryFamily(const std::string& family) { return qtFontFamilies(family).front(); }

int qtPixelSize(double points) {
  // 9 points give 12 pixels. Sizes that round to zero or below become 1, since Qt requires a
  // positive pixel size.
  int px = static_cast<int>(std::lround(points * 96.0 / 72.0));
  return px > 0 ? px : 1;
}

QFont qtFont(const FontSpec& font) {
  QFont f;
  f.setFamilies(qtFontFamilies(font.family));
  f.setPixelSize(qtPixelSize(font.points));
  f.setBold(font.bold);
  f.setStyleHint(isMonospaced(font.family) ? QFont::TypeWriter : QFont::SansSerif);
  return f;
}

}  // namespace lyrd
