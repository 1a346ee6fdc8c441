#include "frontends/qt/qt_picture.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace lyrd {

namespace {
int pixel(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

QColor qtColour(int paletteIndex) {
  Rgb c = paletteColour(paletteIndex);
  return QColor(c.r, c.g, c.b);
}

void paintDisplayList(QPainter& painter, const DisplayList& picture, const QFont& font) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setFont(font);
  for (const DrawOp& op : picture.ops()) {
    QPen pen(qtColour(op.colour));
    pen.setWidth(0);  // cosmetic: one pixel whatever the transform
    painter.setPen(pen);
    switch (op.kind) {
      case DrawOp::Kind::Line:
        painter.drawLine(QPoint(pixel(op.x1), pixel(op.y1)), QPoint(pixel(op.x2), pixel(op.y2)));
        break;
      case DrawOp::Kind::Circle: {
        int r = pixel(op.radius);
        painter.drawEllipse(QPoint(pixel(op.x1), pixel(op.y1)), r, r);
        break;
      }
      case DrawOp::Kind::Text: {
        QRect box(pixel(op.x1), pixel(op.y1), 4000, static_cast<int>(DisplayList::kTextLineHeight) * 2);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(op.text));
        break;
      }
    }
  }
  painter.restore();
}

PictureWidget::PictureWidget(const DisplayList& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void PictureWidget::setBackColour(int paletteIndex) {
  back_ = paletteIndex < 0 ? QColor(Qt::white) : qtColour(paletteIndex);
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), back_);
  paintDisplayList(painter, picture_, font());
  // A sunken border as the picture box has.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

}  // namespace lyrd
