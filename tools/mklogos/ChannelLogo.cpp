/*
 * Paints a channel's badge from its table row. draw() takes two colours from paletteFor(), fills
 * and outlines a rounded rectangle with them, and lets drawName() fit the channel name inside;
 * png() encodes that same picture in memory. No state is kept between calls, so a row gives the
 * same picture each time with the same fonts.
 */
#include "ChannelLogo.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr QSize kLogo(77, 37);

struct Palette
{
    QColor top;
    QColor bottom;
};

// Colours by kind of channel (Televisioni.ANTENNA): general, cinema, sport, kids, local, radio,
// satellite, with a second shade so that neighbours in the list differ.
Palette paletteFor(const ChannelRow &row)
{
    static const QList<std::pair<QColor, QColor>> families = {
        {QColor(22, 78, 160), QColor(40, 120, 210)},  // 0: other
        {QColor(120, 20, 40), QColor(190, 40, 60)},   // 1: satellite
        {QColor(16, 70, 150), QColor(30, 110, 200)},  // 2: television
        {QColor(90, 20, 110), QColor(150, 50, 170)},  // 3: cinema
        {QColor(10, 110, 60), QColor(30, 160, 90)},   // 4: sport
        {QColor(220, 110, 0), QColor(250, 160, 30)},  // 5: kids
        {QColor(70, 80, 90), QColor(110, 125, 140)},  // 6: local
        {QColor(200, 40, 100), QColor(240, 90, 150)}, // 7: radio
    };
    // A null ANTENNA counts as 0 and values outside the table go to its nearest end: -1 becomes 0
    // and 9 becomes 7.
    const int family = std::clamp(row.ANTENNA.value_or(0), 0, int(families.size()) - 1);
    QColor top = families[family].first;
    QColor bottom = families[family].second;
    if (row.IDTV % 2) {
        top = top.lighter(115);
        bottom = bottom.lighter(110);
    }
    return {top, bottom};
}

/** The name on one or two lines, in the largest bold font that fits the badge. */
void drawName(QPainter &painter, const QRectF &box, const QString &name)
{
    // The search for a space starts a third into the name, so a short first word is not left
    // alone: "Uno Cinema HD" (13 characters, from position 4) splits into "Uno Cinema" and "HD".
    // Names of up to 8 characters stay on one line.
    QStringList lines{name};
    const qsizetype space = name.indexOf(u' ', name.size() / 3);
    if (name.size() > 8 && space > 0)
        lines = QStringList{name.left(space), name.mid(space + 1)};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Tries sizes downwards and stops at the first that fits; if none does, the font stays at 6
    // pixels.
    for (int size = 16; size >= 6; --size) {
        font.setPixelSize(size);
        const QFontMetricsF fm(font);
        qreal widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        // draw() passes a box of 67 by 31, so with the 2 pixels of tolerance two lines may be 16.5
        // high each.
        if (widest <= box.width() && fm.height() * lines.size() <= box.height() + 2)
            break;
    }
    painter.setFont(font);
    const QFontMetricsF fm(font);
    const qreal top = box.center().y() - fm.height() * lines.size() / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(box.left(), top + i * fm.height(), box.width(), fm.height());
        // The translucent shadow goes first, so the white text lies over it.
        painter.setPen(QColor(0, 0, 0, 90));
        painter.drawText(line.translated(0.8, 0.8), Qt::AlignCenter, lines[i]);
        painter.setPen(Qt::white);
        painter.drawText(line, Qt::AlignCenter, lines[i]);
    }
}

} // namespace

namespace ChannelLogo {

QImage draw(const ChannelRow &row)
{
    QImage image(kLogo, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; this also makes the corners outside the badge white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Palette colours = paletteFor(row);
    // The inset of one pixel keeps the outline, which is centred on the path, inside the picture.
    const QRectF badge = QRectF(QPointF(0, 0), QSizeF(kLogo)).adjusted(1, 1, -1, -1);
    QLinearGradient gradient(badge.topLeft(), badge.bottomLeft());
    gradient.setColorAt(0, colours.bottom);
    gradient.setColorAt(1, colours.top);
    QPainterPath path;
    path.addRoundedRect(badge, 6, 6);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(colours.top.darker(140), 1));
    painter.drawPath(path);
    drawName(painter, badge.adjusted(4, 2, -4, -2), row.NomeTV);
    return image;
}

QByteArray png(const ChannelRow &row)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file extension to tell the format, so it is named here.
    draw(row).save(&buffer, "PNG");
    return bytes;
}

} // namespace ChannelLogo
