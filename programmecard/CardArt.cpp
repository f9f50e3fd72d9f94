/*
 * Paints small pictures with QPainter and keeps them in function-local statics, so the drawing
 * runs on the first call and later calls hand out the stored result. draw() prepares the canvas
 * and runs a painting function on it; television() is shared by the tree's root and both window
 * decorations, scaled to the box it gets. As these are QPixmaps, the QGuiApplication must exist
 * before the first call.
 */
#include "programmecard/CardArt.h"

#include "app/ui/SharedPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace CardArt {

namespace {

QPixmap draw(QSize size, const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(size);
    // A new QPixmap holds undefined pixels, so it must be cleared before painting; whatever
    // `paint` leaves untouched stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pixmap;
}

/** A television set filling `box`: cabinet, screen, two feet. */
void television(QPainter &p, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    // The outline grows with the box but never drops below one pixel: a box 15 wide would give
    // 0.94 and gets 1, one 36 wide gets 2.25.
    p.setPen(QPen(QColor(50, 50, 60), qMax(1.0, w / 16)));
    p.setBrush(QColor(90, 90, 105));
    // The cabinet takes the upper 80 % of the height and leaves the rest to the feet. In a box 32
    // high it is 25.6 high, with 6.4 below it.
    p.drawRoundedRect(QRectF(box.left(), box.top(), w, h * 0.8), w * 0.1, w * 0.1);
    p.setBrush(QColor(110, 170, 230));
    // The screen is inset by 12 % at the left and right (0.12 + 0.76 = 0.88) and ends at 0.68 of
    // the height, 12 % above the cabinet's lower edge.
    p.drawRect(QRectF(box.left() + w * 0.12, box.top() + h * 0.12, w * 0.76, h * 0.56));
    p.drawLine(QPointF(box.left() + w * 0.3, box.top() + h * 0.8),
               QPointF(box.left() + w * 0.2, box.bottom()));
    p.drawLine(QPointF(box.left() + w * 0.7, box.top() + h * 0.8),
               QPointF(box.left() + w * 0.8, box.bottom()));
}

QPixmap cassette()
{
    return draw({16, 16}, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(60, 60, 60));
        // With antialiasing, a pen one pixel wide is sharp only when centred on a half coordinate:
        // the edge at 3.5 fills the row from 3 to 4, while one at 3 would smear over two rows.
        p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 1.5, 1.5);
        p.setBrush(QColor(235, 235, 225));
        p.drawRect(QRectF(2.5, 5, 11, 4));
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QRectF(4, 5.5, 3, 3));
        p.drawEllipse(QRectF(9, 5.5, 3, 3));
    });
}

QPixmap calendar()
{
    return draw({16, 16}, [](QPainter &p) {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.setBrush(QColor(200, 40, 40));
        // The red band goes over the top of the white sheet, so it has to be drawn after it; the
        // lines below start at 8.5, clear of its lower edge at 6.
        p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (int y = 8; y <= 12; y += 2)
            p.drawLine(QPointF(3.5, y + 0.5), QPointF(12.5, y + 0.5));
    });
}

QPixmap page()
{
    return draw({16, 16}, [](QPainter &p) {
        QPainterPath sheet;
        sheet.moveTo(3, 1.5);
        sheet.lineTo(10, 1.5);
        // This slanted edge cuts off the upper right corner; closeSubpath() adds the left side.
        sheet.lineTo(13, 4.5);
        sheet.lineTo(13, 14.5);
        sheet.lineTo(3, 14.5);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(90, 90, 110), 1));
        p.setBrush(QColor(250, 250, 240));
        p.drawPath(sheet);
        p.setPen(QPen(QColor(40, 90, 170), 1));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
    });
}

QPixmap clockFace()
{
    return draw({16, 16}, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 70, 120), 1.2));
        p.setBrush(QColor(240, 248, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(30, 30, 30), 1.4, Qt::SolidLine, Qt::RoundCap));
        // Both hands start at the centre of the face, 1.5 + 13 / 2 = 8; the upright one is 4 long,
        // the other about 3.4.
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    });
}

} // namespace

const QPixmap &locate()
{
    static const QPixmap pixmap = draw({32, 32}, [](QPainter &p) {
        p.setPen(QPen(QColor(120, 134, 156), 1));
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(QRectF(1.5, 1.5, 22, 18));
        // Lines every 6 pixels from the left edge at 1.5 fall on 7.5, 13.5 and 19.5, so the last
        // column is only 4 wide.
        for (int x = 7; x < 24; x += 6)
            p.drawLine(QPointF(x + 0.5, 1.5), QPointF(x + 0.5, 19.5));
        for (int y = 7; y < 20; y += 6)
            p.drawLine(QPointF(1.5, y + 0.5), QPointF(23.5, y + 0.5));
        // The handle comes before the lens, which then covers its inner end. The lens's alpha of
        // 200 lets the grid show through.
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
        // The narrow ellipse has the same top and bottom as the circle, so its sides read as two
        // meridians that meet at the poles.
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
    // The set fills only x 24 to 54 of the canvas; the transparent rest brings the picture to its
    // full 77 x 37.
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

QPixmap tree(const QString &key)
{
    // The first call draws all five pictures, whichever key it asks for. Keys match exactly, case
    // included, and a missing one yields the null pixmap that value() makes by default.
    static const QHash<QString, QPixmap> pictures = {
        {QStringLiteral("root2"),
         draw({16, 16}, [](QPainter &p) { television(p, QRectF(0.5, 1.5, 15, 13)); })},
        {QStringLiteral("vhs"), cassette()},
        {QStringLiteral("calendario"), calendar()},
        {QStringLiteral("testo"), page()},
        {QStringLiteral("tempo1"), clockFace()},
    };
    return pictures.value(key);
}

const QPixmap &watchList()
{
    static const QPixmap pixmap = draw({48, 48}, [](QPainter &p) {
        television(p, QRectF(2, 4, 36, 32));
        p.setPen(QPen(QColor(90, 60, 20), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(36, 36), QPointF(45, 45));
        // The lens is centred on (29, 29) with a radius of 9, and the handle starts just outside
        // its rim at (36, 36). Painted last, the half-transparent lens tints the part of the set
        // beneath it.
        p.setPen(QPen(QColor(40, 70, 140), 2.5));
        p.setBrush(QColor(220, 240, 255, 210));
        p.drawEllipse(QRectF(20, 20, 18, 18));
    });
    return pixmap;
}

const QPixmap &favourites()
{
    static const QPixmap pixmap = draw({48, 48}, [](QPainter &p) {
        television(p, QRectF(2, 4, 36, 32));
        // The source rectangle is the whole star, so a star of whatever size is scaled to 24 x 24
        // in the lower right corner.
        p.drawPixmap(QRectF(22, 22, 24, 24), SharedPictures::favouriteStar(),
                     SharedPictures::favouriteStar().rect());
    });
    return pixmap;
}

} // namespace CardArt
