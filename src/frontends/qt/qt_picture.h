// The drawing surface of a Picture control: paints its display list.
#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

#include "shared/toolkit/drawing.h"

class QPainter;

namespace lyrd {

QColor qtColour(int paletteIndex);

// Paints the display list's lines, circle outlines and texts, without
// antialiasing, so that a line has exactly its palette colour.
void paintDisplayList(QPainter& painter, const DisplayList& picture, const QFont& font);

class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  PictureWidget(const DisplayList& picture, QWidget* parent = nullptr);
  void setBackColour(int paletteIndex);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const DisplayList& picture_;
  QColor back_ = Qt::white;
};

}  // namespace lyrd
