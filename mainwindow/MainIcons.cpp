/*
 * Passes keyed pictures on to ThemeIcons and paints the category arrow and the window icon itself,
 * with coordinates taken as fractions of the pixmap size.
 */
#include "mainwindow/MainIcons.h"

#include "app/ui/ThemeIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace MainIcons {

QIcon forKey(const QString &key)
{
    return ThemeIcons::forKey(key);
}

QPixmap categoryArrow(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(QColor(255, 255, 255, 40));
    // The half-pixel inset keeps the 1-pixel outline whole inside the pixmap: at size 16 it runs
    // from 0.5 to 15.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    QPainterPath arrow;
    const qreal s = size;
    arrow.moveTo(s * 0.25, s * 0.38);
    arrow.lineTo(s * 0.75, s * 0.38);
    arrow.lineTo(s * 0.5, s * 0.68);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return pixmap;
}

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(QPen(QColor(30, 60, 110), s * 0.06, Qt::SolidLine, Qt::RoundCap));
        // Both strokes end at 0.26, just below the body's top edge at 0.24, so the body painted
        // afterwards covers their joint.
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.3, s * 0.06));
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.7, s * 0.06));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 60, 110));
        p.drawRoundedRect(QRectF(s * 0.04, s * 0.24, s * 0.92, s * 0.68), s * 0.12, s * 0.12);
        p.setBrush(QColor(90, 170, 240));
        // Inset by 0.08 on every side, which leaves a dark rim of about 3.8 pixels at size 48.
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.32, s * 0.76, s * 0.52), s * 0.06, s * 0.06);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace MainIcons
