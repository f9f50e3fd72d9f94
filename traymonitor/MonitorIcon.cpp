/*
 * Paints the tray icon with QPainter instead of loading an image. monitorIcon() has drawIcon()
 * paint the same picture once for each size, so small icons are not shrunk copies of a large one.
 * Pixmaps need a running QGuiApplication.
 */
#include "traymonitor/MonitorIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are on a 16-unit grid: at size 32, s is 2 and the cabinet is 29.6 pixels wide.
    // Pen widths stop at one pixel so that lines stay visible at 16.
    const qreal s = size / 16.0;

    // Antenna.
    p.setPen(QPen(QColor(40, 40, 48), qMax(1.0, 0.9 * s), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5 * s, 0.8 * s), QPointF(8 * s, 3.4 * s));
    p.drawLine(QPointF(10.5 * s, 0.8 * s), QPointF(8 * s, 3.4 * s));

    // Cabinet and screen.
    const QRectF cabinet(0.6 * s, 3.2 * s, 14.8 * s, 11.2 * s);
    p.setPen(QPen(QColor(25, 25, 30), qMax(1.0, 0.8 * s)));
    p.setBrush(QColor(200, 60, 40));
    p.drawRoundedRect(cabinet, 2 * s, 2 * s);
    const QRectF screen(2.2 * s, 4.8 * s, 11.6 * s, 8 * s);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(90, 170, 240));
    glass.setColorAt(1, QColor(20, 80, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawRoundedRect(screen, 1.2 * s, 1.2 * s);

    // A clock face on the screen: the reminders.
    const QPointF centre = screen.center();
    const qreal r = 3.1 * s;
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(QColor(25, 25, 30), qMax(1.0, 0.8 * s), Qt::SolidLine, Qt::RoundCap));
    // y grows downwards, so the negative offset points this hand up.
    p.drawLine(centre, centre + QPointF(0, -2.2 * s));
    p.drawLine(centre, centre + QPointF(1.7 * s, 0.6 * s));
    return pixmap;
}

} // namespace

QIcon monitorIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawIcon(size));
    return icon;
}
