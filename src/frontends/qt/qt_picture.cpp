#include "frontends/qt/qt_picture.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>
#include <cmath>

#include "shared/toolkit/picture_export.h"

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

void PictureWidget::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  update();
}

void PictureWidget::setBackColour(int paletteIndex) {
  back_ = paletteIndex < 0 ? QColor(Qt::white) : qtColour(paletteIndex);
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), back_);
  painter.save();
  painter.scale(scale_, scale_);
  paintDisplayList(painter, picture_, font());
  painter.restore();
  // A sunken border as the picture box has.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    last_ = event->position().toPoint();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  QPoint now = event->position().toPoint();
  QPoint d = now - last_;
  last_ = now;
  if (drag_ && (d.x() != 0 || d.y() != 0)) drag_(d.x(), d.y());
  event->accept();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void PictureWidget::wheelEvent(QWheelEvent* event) {
  // One step is 15 degrees of the wheel, 120 eighths.
  wheelRest_ += event->angleDelta().y();
  int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  if (wheel_ && steps != 0) wheel_(steps);
  event->accept();
}

QMenu* PictureWidget::createSaveMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->addAction(tr("Save as PNG..."), this, [this] { saveWithDialog(tr("PNG image (*.png)"), "png"); });
  menu->addAction(tr("Save as SVG..."), this, [this] { saveWithDialog(tr("SVG drawing (*.svg)"), "svg"); });
  return menu;
}

void PictureWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createSaveMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

bool PictureWidget::saveTo(const QString& path, std::string& error) const {
  return savePicture(picture_, width(), height(), path.toStdString(), error);
}

void PictureWidget::saveWithDialog(const QString& filter, const QString& suffix) {
  QString path = QFileDialog::getSaveFileName(this, tr("Save the figure"), QString("figure.") + suffix, filter);
  if (path.isEmpty()) return;
  if (!path.endsWith("." + suffix, Qt::CaseInsensitive)) path += "." + suffix;
  std::string error;
  if (!saveTo(path, error)) QMessageBox::warning(this, tr("Save the figure"), QString::fromStdString(error));
}

}  // namespace lyrd
