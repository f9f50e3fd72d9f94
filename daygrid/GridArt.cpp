#include "daygrid/GridArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace GridArt {

namespace {

QPainterPath starPath(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? inner : outer;
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF p(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

const QPixmap &star()
{
    static const QPixmap pixmap = [] {
        QPixmap pm = canvas(16);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 100, 0), 1));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(starPath(QPointF(8, 8.6), 7.5, 3.2));
        return pm;
    }();
    return pixmap;
}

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
