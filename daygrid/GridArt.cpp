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

QPixmap drawIcon(const QString &key)
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 128);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (key == u"back" || key == u"forward") {
        QPolygonF arrow{{11, 3}, {4, 8}, {11, 13}};
        if (key == u"forward")
            arrow = QPolygonF{{5, 3}, {12, 8}, {5, 13}};
        p.setBrush(QColor(70, 110, 190));
        p.drawPolygon(arrow);
    } else if (key == u"save") {
        p.setBrush(QColor(90, 120, 200));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 6, 4));
    } else if (key == u"print") {
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(4.5, 2, 7, 4));
        p.setBrush(QColor(120, 120, 140));
        p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
    } else if (key == u"adesso") {
        p.setBrush(QColor(255, 250, 230));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        p.setPen(QPen(QColor(200, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    } else if (key == u"ricostruisci") {
        p.setPen(QPen(QColor(0, 128, 64), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 270 * 16);
        p.setBrush(QColor(0, 128, 64));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{{9.5, 1}, {14, 4}, {9, 6.5}});
    } else if (key == u"legenda") {
        const QColor swatches[]
            = {{192, 255, 192}, {255, 128, 128}, {128, 128, 255}, {255, 255, 192}};
        p.setPen(QPen(QColor(90, 90, 90), 0.8));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(swatches[i]);
            p.drawRect(QRectF(1.5 + 7 * (i % 2), 1.5 + 7 * (i / 2), 6, 6));
        }
    } else if (key == u"help") {
        p.setBrush(QColor(70, 110, 190));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    }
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

QIcon toolbarIcon(const QString &key)
{
    return QIcon(drawIcon(key));
}

} // namespace GridArt
