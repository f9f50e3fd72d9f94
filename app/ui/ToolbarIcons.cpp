/*
 * Paints 16 x 16 toolbar icons in code, one branch per picture. icon() looks in its cache and
 * calls drawn() only on a miss, so the chain of key comparisons runs once per key. An unknown key
 * matches no branch and gives a fully transparent icon, which is not a null QIcon and is cached
 * like the others. The cache has no lock, so calls belong on the GUI thread.
 */
#include "app/ui/ToolbarIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ToolbarIcons {

namespace {

// The icon holds a single 16-pixel pixmap. QIcon shrinks pixmaps but does not enlarge them, so
// asking for a bigger size still yields 16 pixels.
QIcon drawn(const QString &key)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 128);
    if (key == u"back" || key == u"forward") {
        QPainterPath arrow;
        arrow.moveTo(2, 8);
        arrow.lineTo(8, 2);
        arrow.lineTo(8, 5.5);
        arrow.lineTo(14, 5.5);
        arrow.lineTo(14, 10.5);
        arrow.lineTo(8, 10.5);
        arrow.lineTo(8, 14);
        arrow.closeSubpath();
        // Both arrows share one outline. The transform maps x to 16 - x, so the tip at (2, 8)
        // moves to (14, 8).
        if (key == u"forward")
            arrow = QTransform(-1, 0, 0, 1, 16, 0).map(arrow);
        p.setPen(QPen(ink.darker(120), 1));
        p.setBrush(QColor(60, 110, 200));
        p.drawPath(arrow);
    } else if (key == u"save") {
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(70, 100, 170));
        // Edges on half coordinates put a one-pixel pen exactly over whole pixels: a line at 2.5
        // covers 2 to 3. On whole coordinates antialiasing would blur it over two.
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(5, 9, 6, 4.5));
    } else if (key == u"print") {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(QColor(100, 220, 100));
        p.drawPoint(QPointF(12.5, 8.5));
    } else if (key == u"help") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 200));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font = p.font();
        font.setBold(true);
        // Set in pixels, not points, so the mark fits the 14-pixel disc whatever the screen's
        // resolution.
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    } else if (key == u"home") {
        QPainterPath house;
        house.moveTo(8, 1.5);
        house.lineTo(14.5, 7.5);
        house.lineTo(12.5, 7.5);
        house.lineTo(12.5, 14.5);
        house.lineTo(3.5, 14.5);
        house.lineTo(3.5, 7.5);
        house.lineTo(1.5, 7.5);
        house.closeSubpath();
        p.setPen(QPen(ink.darker(120), 1));
        p.setBrush(QColor(60, 110, 200));
        p.drawPath(house);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 9.5, 3, 5));
    } else if (key == u"adesso") {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(QColor(255, 250, 230));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        // The red hand is drawn last and lies over the other where they meet at the dial's centre.
        p.setPen(QPen(QColor(200, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    } else if (key == u"ricostruisci" || key == u"refresh") {
        p.setPen(QPen(QColor(0, 128, 64), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at 60 degrees and sweeps 270, ending at 330, which leaves a quarter open on the
        // right; the triangle below sits on its starting end.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 270 * 16);
        p.setBrush(QColor(0, 128, 64));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{{9.5, 1}, {14, 4}, {9, 6.5}});
    } else if (key == u"elimina") {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(235, 235, 240));
        p.drawRect(QRectF(3.5, 4.5, 9, 10));
        p.drawRect(QRectF(2.5, 2.5, 11, 2));
        p.setPen(QPen(QColor(200, 0, 0), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 7), QPointF(10.5, 12.5));
        p.drawLine(QPointF(10.5, 7), QPointF(5.5, 12.5));
    } else if (key == u"scarica") {
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(255, 200, 0));
        p.drawPolygon(
            QPolygonF{{5.5, 1.5}, {10.5, 1.5}, {10.5, 7}, {14, 7}, {8, 13}, {2, 7}, {5.5, 7}});
        p.setPen(QPen(ink, 1.5));
        p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
    } else if (key == u"cerca") {
        p.setPen(QPen(ink, 1.6));
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(QColor(120, 70, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
        // The lens has its centre at (6, 6) and a radius of 4.5, so its rim crosses the diagonal
        // near (9.2, 9.2). Starting at 9.5 makes the thick handle meet the rim.
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    } else if (key == u"legenda") {
        const QColor swatches[]
            = {{192, 255, 192}, {255, 128, 128}, {128, 128, 255}, {255, 255, 192}};
        p.setPen(QPen(QColor(90, 90, 90), 0.8));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(swatches[i]);
            // i % 2 gives the column and i / 2 the row: i = 3 lands at (8.5, 8.5). Squares of 6 at
            // a step of 7 leave a narrow gap.
            p.drawRect(QRectF(1.5 + 7 * (i % 2), 1.5 + 7 * (i / 2), 6, 6));
        }
    }
    return QIcon(pixmap);
}

} // namespace

QIcon icon(const QString &key)
{
    // Drawn once: every window that opens again shows the same pictures.
    static QHash<QString, QIcon> cache;
    // insert() returns the new entry's iterator, so a hit and a miss share the return below.
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, drawn(key));
    return *it;
}

} // namespace ToolbarIcons
