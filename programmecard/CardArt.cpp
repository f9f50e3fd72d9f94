#include "programmecard/CardArt.h"

#include <QPainter>

#include <functional>

namespace CardArt {

namespace {

QPixmap draw(QSize size, const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pixmap;
}

} // namespace

const QPixmap &locate()
{
    static const QPixmap pixmap = draw({32, 32}, [](QPainter &p) {
        p.setPen(QPen(QColor(120, 134, 156), 1));
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(QRectF(1.5, 1.5, 22, 18));
        for (int x = 7; x < 24; x += 6)
            p.drawLine(QPointF(x + 0.5, 1.5), QPointF(x + 0.5, 19.5));
        for (int y = 7; y < 20; y += 6)
            p.drawLine(QPointF(1.5, y + 0.5), QPointF(23.5, y + 0.5));
        p.setPen(QPen(QColor(90, 60, 20), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 21), QPointF(29, 29));
        p.setPen(QPen(QColor(40, 70, 140), 2));
        p.setBrush(QColor(190, 225, 250, 200));
        p.drawEllipse(QRectF(9, 9, 14, 14));
    });
    return pixmap;
}

const QPixmap &globe()
{
    static const QPixmap pixmap = draw({16, 16}, [](QPainter &p) {
        p.setPen(QPen(QColor(0, 80, 150), 1));
        p.setBrush(QColor(120, 190, 240));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    });
    return pixmap;
}

const QPixmap &film()
{
    static const QPixmap pixmap = draw({16, 16}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 50, 50));
        p.drawRect(QRectF(1, 2, 14, 12));
        p.setBrush(Qt::white);
        for (int x = 2; x < 15; x += 3) {
            p.drawRect(QRectF(x, 3, 1.5, 1.5));
            p.drawRect(QRectF(x, 11.5, 1.5, 1.5));
        }
        p.setBrush(QColor(150, 200, 255));
        p.drawRect(QRectF(3, 5.5, 10, 5));
    });
    return pixmap;
}

const QPixmap &logoPlaceholder()
{
    static const QPixmap pixmap = draw({77, 37}, [](QPainter &p) {
        p.setPen(QPen(QColor(110, 110, 110), 1.5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(24, 3, 30, 24), 3, 3);
        p.setBrush(QColor(150, 160, 175));
        p.drawRect(QRectF(28, 7, 22, 16));
        p.drawLine(QPointF(33, 27), QPointF(30, 34));
        p.drawLine(QPointF(45, 27), QPointF(48, 34));
    });
    return pixmap;
}

} // namespace CardArt
