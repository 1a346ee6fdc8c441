/*
 * Paints a display list with a QPainter and turns the widget's mouse, wheel and menu events into
 * calls of the window's handlers or a saved picture. A paint event scales the painter, works out
 * how much of the drawing fits in the widget and hands that area on, so that shapes are cut to it
 * before they are rounded to whole pixels. Press, move and release share the dragging flag and two
 * positions: one follows the pointer, the other stays at the press and decides whether the release
 * was a click. Saving goes from the menu through a file dialog to the exporter, without the
 * painter.
 */
#include "frontends/qt/qt_picture.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QVector>
#include <QWheelEvent>
#include <cmath>

#include "shared/toolkit/picture_clip.h"
#include "shared/toolkit/picture_export.h"

namespace lyrd {

namespace {
// Whole pixels of a coordinate already cut to the picture.
int pixel(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

QColor qtColour(int paletteIndex) {
  Rgb c = paletteColour(paletteIndex);
  return QColor(c.r, c.g, c.b);
}

void paintDisplayList(QPainter& painter, const DisplayList& picture, const QFont& font, QSize area) {
  const double width = area.width(), height = area.height();
  const double textHeight = DisplayList::kTextLineHeight * 2;
  // Paired with the restore at the end, so the caller gets back its own pen, brush, font and
  // render hint.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setFont(font);
  // The pixels where a very large outline crosses the picture's columns and rows.
  auto drawCrossings = [&painter](const auto& crossings) {
    QVector<QPoint> points;
    points.reserve(static_cast<qsizetype>(crossings.size()));
    for (const auto& p : crossings) points.append(QPoint(pixel(p[0]), pixel(p[1])));
    painter.drawPoints(points.data(), static_cast<int>(points.size()));
  };
  for (const DrawOp& op : picture.ops()) {
    QPen pen(qtColour(op.colour));
    pen.setWidth(0);  // cosmetic: one pixel whatever the transform
    painter.setPen(pen);
    switch (op.kind) {
      case DrawOp::Kind::Line: {
        // Copies, because the clip moves the ends in place and the list must stay unchanged for
        // the next paint. Rounding comes after it, when the values are sure to fit an int.
        double x1 = op.x1, y1 = op.y1, x2 = op.x2, y2 = op.y2;
        if (clipLineToPicture(x1, y1, x2, y2, width, height))
          painter.drawLine(QPoint(pixel(x1), pixel(y1)), QPoint(pixel(x2), pixel(y2)));
        break;
      }
      case DrawOp::Kind::Circle: {
        const CircleInPicture shape = circleInPicture(op.x1, op.y1, op.radius, width, height);
        switch (shape.kind) {
          case CircleInPicture::Kind::Nothing:
            break;
          case CircleInPicture::Kind::Dot:
            painter.drawPoint(static_cast<int>(shape.cx), static_cast<int>(shape.cy));
            break;
          case CircleInPicture::Kind::Outline: {
            const int r = static_cast<int>(shape.radius);
            painter.drawEllipse(QPoint(static_cast<int>(shape.cx), static_cast<int>(shape.cy)), r, r);
            break;
          }
          case CircleInPicture::Kind::Crossings:
            drawCrossings(shape.points);
            break;
        }
        break;
      }
      case DrawOp::Kind::Ellipse: {
        const EllipseInPicture shape =
            ellipseInPicture(op.x1, op.y1, op.radius, op.radius2, op.angle, width, height);
        switch (shape.kind) {
          case EllipseInPicture::Kind::Nothing:
            break;
          case EllipseInPicture::Kind::Dot:
            painter.drawPoint(static_cast<int>(shape.cx), static_cast<int>(shape.cy));
            break;
          case EllipseInPicture::Kind::Polygon:
            // The modulo closes the outline: with 4 points, k = 3 joins point 3 to point 0. Each
            // edge is cut on its own, so an outline partly outside loses just those parts. With no
            // points the loop does not run and nothing is divided by zero.
            for (std::size_t k = 0; k < shape.points.size(); ++k) {
              const auto& p = shape.points[k];
              const auto& q = shape.points[(k + 1) % shape.points.size()];
              double x1 = p[0], y1 = p[1], x2 = q[0], y2 = q[1];
              if (clipLineToPicture(x1, y1, x2, y2, width, height))
                painter.drawLine(QPoint(pixel(x1), pixel(y1)), QPoint(pixel(x2), pixel(y2)));
            }
            break;
          case EllipseInPicture::Kind::Crossings:
            drawCrossings(shape.points);
            break;
        }
        break;
      }
      case DrawOp::Kind::Text: {
        // The text box reaches kTextBoxWidth to the right; one that cannot
        // touch the picture is not drawn.
        if (!nearPicture(op.x1) || !nearPicture(op.y1) || op.x1 >= width || op.y1 >= height ||
            op.x1 + kTextBoxWidth <= 0 || op.y1 + textHeight <= 0)
          break;
        // The last tests above skip a text at x1 = -4000, whose box ends at 0, while at -3999 one
        // column still reaches in. The height only places the text, since TextDontClip lets it run
        // past the box.
        QRect box(pixel(op.x1), pixel(op.y1), kTextBoxWidth, static_cast<int>(textHeight));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(op.text));
        break;
      }
    }
  }
  painter.restore();
}

// The list is held by reference, so it must outlive the widget, and a change in it shows at the
// next paint.
PictureWidget::PictureWidget(const DisplayList& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void PictureWidget::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  update();
}

void PictureWidget::setBackColour(int paletteIndex) {
  // A negative index means no palette colour is set and gives white.
  back_ = paletteIndex < 0 ? QColor(Qt::white) : qtColour(paletteIndex);
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Filled before scaling, because rect() is in the widget's pixels.
  painter.fillRect(rect(), back_);
  painter.save();
  painter.scale(scale_, scale_);
  // The area of the drawing's own pixels that the widget shows.
  const double s = scale_ > 0 ? scale_ : 1;
  // Rounded up so that a partly shown last column or row is still painted: 301 pixels at scale 2
  // give 150.5, hence 151. The divisor falls back to 1 for a scale of zero or less.
  const QSize area(static_cast<int>(std::ceil(width() / s)), static_cast<int>(std::ceil(height() / s)));
  paintDisplayList(painter, picture_, font(), area);
  painter.restore();
  // A sunken border as the picture box has.
  painter.setPen(palette().color(QPalette::Mid));
  // Drawn after the restore, so the border is one widget pixel wide at any scale and lies over the
  // drawing.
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
    // Stays put during the drag, while last_ moves along with the pointer.
    pressedAt_ = last_;
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
  // The button state is checked as well as the flag, so a move without the left button held is
  // never reported as a drag.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  QPoint now = event->position().toPoint();
  // Measured from the previous move, not from the press, and in widget pixels: the scale is not
  // divided out here as it is for a click.
  QPoint d = now - last_;
  last_ = now;
  if (drag_ && (d.x() != 0 || d.y() != 0)) drag_(d.x(), d.y());
  event->accept();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    const QPoint at = event->position().toPoint();
    // The slack adds both directions: 1 across and 1 down is 2 and still a click, 2 and 1 is 3 and
    // not.
    if (point_ && (at - pressedAt_).manhattanLength() <= kClickSlack) {
      const double s = scale_ > 0 ? scale_ : 1;
      // The press position counts, not the release. Flooring finds the drawing's pixel under it:
      // at scale 2, widget pixel 7 lies in pixel 3.
      point_(static_cast<int>(std::floor(pressedAt_.x() / s)), static_cast<int>(std::floor(pressedAt_.y() / s)),
             (event->modifiers() & Qt::ShiftModifier) != 0);
    }
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void PictureWidget::wheelEvent(QWheelEvent* event) {
  // One step is 15 degrees of the wheel, 120 eighths.
  wheelRest_ += event->angleDelta().y();
  // Fine wheels send small turns, which add up: three of 50 make 150, so one step is reported and
  // 30 is kept. Division rounds towards zero, so -150 gives -1 and keeps -30.
  int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  if (wheel_ && steps != 0) wheel_(steps);
  event->accept();
}

QMenu* PictureWidget::createSaveMenu(QWidget* parent) {
  // The parent owns the menu, while the actions are tied to this widget and stop working once it
  // is destroyed.
  auto* menu = new QMenu(parent);
  menu->addAction(tr("Save as PNG..."), this, [this] { saveWithDialog(tr("PNG image (*.png)"), "png"); });
  menu->addAction(tr("Save as SVG..."), this, [this] { saveWithDialog(tr("SVG drawing (*.svg)"), "svg"); });
  return menu;
}

void PictureWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createSaveMenu(this);
  // popup() returns at once, so the menu cannot be deleted here; without this attribute each right
  // click would leave one more menu under the widget.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

bool PictureWidget::saveTo(const QString& path, std::string& error) const {
  return savePicture(picture_, width(), height(), path.toStdString(), error);
}

void PictureWidget::saveWithDialog(const QString& filter, const QString& suffix) {
  QString path = QFileDialog::getSaveFileName(this, tr("Save the figure"), QString("figure.") + suffix, filter);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // The exporter goes by the extension, so the chosen one is added when missing: "a" becomes
  // "a.png", while "a.PNG" stays.
  if (!path.endsWith("." + suffix, Qt::CaseInsensitive)) path += "." + suffix;
  std::string error;
  if (!saveTo(path, error)) QMessageBox::warning(this, tr("Save the figure"), QString::fromStdString(error));
}

}  // namespace lyrd
