/*
 * A widget loads an image file and paints it centred, scaled down with its proportions kept only
 * when it is larger than the widget. load and clear both trigger a repaint, and pictureRect gives
 * the same rectangle that painting uses.
 */
#include "ui/PictureView.h"

#include <QImageReader>
#include <QPainter>

namespace ui {

const QString kPictureFilter = QStringLiteral(
    "所有图片 (*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif|"
    "JPEG 图片 (*.jpg;*.jpeg)|*.jpg;*.jpeg|位图 (*.bmp)|*.bmp|PNG 图片 (*.png)|*.png|所有文件 (*.*)|*.*");

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

bool PictureView::load(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the file, such as EXIF rotation, before the picture is
    // shown.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A failed read returns before any member changes, so the previous picture and file name stay.
    if (image.isNull())
        return false;
    picture_ = QPixmap::fromImage(image);
    fileName_ = path;
    update();
    return true;
}

void PictureView::clear() {
    picture_ = QPixmap();
    fileName_.clear();
    update();
}

QRect PictureView::pictureRect() const {
    if (picture_.isNull())
        return {};
    QSize size = picture_.size();
    // A 400x200 picture in a 200x200 view becomes 200x100 and sits at y=50. A 100x50 picture keeps
    // its size and sits at (50, 75).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PictureView::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), picture_);
}

} // namespace ui
