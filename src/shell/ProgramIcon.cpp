/*
 * Paints the program icon in code rather than loading a file. iconPicture draws a rounded square
 * with one bold white character centred on it. programIcon adds that picture at seven sizes so Qt
 * can pick the closest one.
 */
#include "shell/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace shell {

namespace {

QPixmap iconPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB0, 0x24, 0x2C));
    // Corner radius scales with size, for example 32 gives 5.76 pixels.
    const qreal radius = size * 0.18;
    painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    // The glyph is 72% of the side, truncated, for example 32 gives 23 pixels.
    font.setPixelSize(int(size * 0.72));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("禾"));
    return picture;
}

} // namespace

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(iconPicture(size));
    return icon;
}

} // namespace shell
