/*
 * Draws small icons in code and hands them out as shared pixmaps. Each picture is painted on its
 * first request and kept in a function-local static, so the returned references stay valid until
 * the program's statics are destroyed. QPixmap needs a running QGuiApplication, so none may be
 * requested before that exists. drawn supplies the transparent, antialiased canvas for pictures
 * painted through a callback.
 */
#include "app/ui/SharedPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace SharedPictures {

namespace {

QPainterPath starPath(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? inner : outer;
        // Ten points 36 degrees apart, alternating outer and inner radius. With y growing
        // downwards, -90 is the top: for the favourite star, i = 0 gives (8, 1.1) and i = 1 about
        // (9.9, 6.0).
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

const QPixmap &favouriteStar()
{
    static const QPixmap pixmap = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 100, 0), 1));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(starPath(QPointF(8, 8.6), 7.5, 3.2));
        return pm;
    }();
    return pixmap;
}

const QPixmap &watchClock()
{
    static const QPixmap pixmap = drawn(32, [](QPainter &p, qreal) {
        p.setPen(QPen(QColor(120, 20, 20), 2));
        p.setBrush(QColor(220, 50, 40));
        p.drawEllipse(QRectF(3, 2, 8, 8));
        p.drawEllipse(QRectF(21, 2, 8, 8));
        // Painted after the two bells so that the face covers their inner edges.
        p.setBrush(QColor(255, 250, 235));
        p.drawEllipse(QRectF(5, 5, 22, 22));
        p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(16, 9));
        p.drawLine(QPointF(16, 16), QPointF(21, 18));
        p.drawLine(QPointF(9, 27), QPointF(7, 30));
        p.drawLine(QPointF(23, 27), QPointF(25, 30));
    });
    return pixmap;
}

const QPixmap &watchClockSmall()
{
    static const QPixmap pixmap
        = watchClock().scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

const QPixmap &recordDot()
{
    static const QPixmap pixmap = drawn(16, [](QPainter &p, qreal) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(235, 235, 235));
        // The half-pixel offsets let the 1-wide outline fill whole pixels: its left edge at 0.5
        // covers 0 to 1.
        p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QRectF(4, 4, 8, 8));
    });
    return pixmap;
}

QPixmap drawn(int size, const std::function<void(QPainter &p, qreal s)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    return pixmap;
}

} // namespace SharedPictures
