/*
 * Draws the link icon in code on first use and hands out the same pixmap afterwards.
 */
#include "daygrid/GridArt.h"

#include <QPainter>

namespace GridArt {

namespace {

QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

const QPixmap &link()
{
    static const QPixmap pixmap = [] {
        QPixmap pm = canvas(32);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 70, 160), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1, 4, 8, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(6, 7, 8, 5), 2.5, 2.5);
        return pm;
    }();
    return pixmap;
}

} // namespace GridArt
