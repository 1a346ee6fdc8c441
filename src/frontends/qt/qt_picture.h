// The drawing surface of a Picture control: paints its display list.
#pragma once
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>
#include <string>

#include "shared/toolkit/drawing.h"

class QMenu;
class QPainter;

namespace lyrd {

QColor qtColour(int paletteIndex);

// How far to the right a text may reach when painted.
constexpr int kTextBoxWidth = 4000;

// Paints the display list's lines, circle outlines and texts, without
// antialiasing, so that a line has exactly its palette colour. Shapes are cut
// to `area` (the picture's size in the list's pixels) first, as the PNG
// export cuts them: a figure scaled far up paints as fast as any and no
// coordinate wraps round in Qt's whole-pixel drawing.
void paintDisplayList(QPainter& painter, const DisplayList& picture, const QFont& font, QSize area);

// The picture box. Dragging with the left button reports the pointer's moves
// in pixels, the wheel its turns in whole steps (both to handlers the window
// sets), and the right button offers saving the picture as PNG or SVG.
class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  PictureWidget(const DisplayList& picture, QWidget* parent = nullptr);
  void setBackColour(int paletteIndex);
  // The drawing's magnification in an enlarged window (1 at the form's size).
  void setScale(double scale);

  void onDrag(std::function<void(int dx, int dy)> handler) { drag_ = std::move(handler); }
  void onWheel(std::function<void(int steps)> handler) { wheel_ = std::move(handler); }
  // A click with the left button that did not drag (the pointer moved at
  // most kClickSlack pixels), at the drawing's pixel, with Shift held or not.
  void onPoint(std::function<void(int x, int y, bool extend)> handler) { point_ = std::move(handler); }
  static constexpr int kClickSlack = 2;

  // The right button's menu: "Save as PNG..." and "Save as SVG...".
  QMenu* createSaveMenu(QWidget* parent);
  // Saves the picture at the widget's size by the file's extension; false
  // with the reason in `error`.
  bool saveTo(const QString& path, std::string& error) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void saveWithDialog(const QString& filter, const QString& suffix);

  const DisplayList& picture_;
  QColor back_ = Qt::white;
  double scale_ = 1;
  std::function<void(int, int)> drag_;
  std::function<void(int)> wheel_;
  std::function<void(int, int, bool)> point_;
  bool dragging_ = false;
  QPoint last_;
  QPoint pressedAt_;
  int wheelRest_ = 0;  // eighths of a degree not yet a whole step
};

}  // namespace lyrd
