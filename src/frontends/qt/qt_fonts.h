// Fonts of the form model as Qt fonts. The programs name MS PGothic and
// Courier New; where those are not installed, IPAPGothic and a monospaced
// font (Liberation Mono, metric-compatible with Courier New, else DejaVu Sans
// Mono) stand in. Sizes become pixel sizes at 96 dots an inch, the scale of
// the twip geometry (15 twips a pixel).
#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

#include "shared/toolkit/form.h"

namespace lyrd {

// The installed families to use for a family the programs name, best first.
QStringList qtFontFamilies(const std::string& family);
// The first of qtFontFamilies that is installed (the font that draws the text).
QString qtPrimaryFamily(const std::string& family);
int qtPixelSize(double points);
QFont qtFont(const FontSpec& font);

}  // namespace lyrd
