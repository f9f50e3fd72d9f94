/*
 * Turns times, durations, colour codes and scroll values into positions, colours and texts for the
 * day grid. The functions keep no state of their own, so they can be called in any order. Two
 * units meet here: places on the time axis are twips, while scroll values count half-hour slots
 * from 00:00 of grid day 0, 48 to a day. Genre fills pass through the contrast calculation to get
 * their text colour, and number box colours travel as decimal texts that fromWindowsColour can
 * unpack.
 */
#include "daygrid/GridGeometry.h"

#include "app/ConfigRecord.h"
#include "platform/Twips.h"
#include "platform/Vb.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace GridGeometry {

int dayCount(int configured)
{
    return ConfigRecord::gridDays(configured) + 1;
}

namespace {

int wholeTwips(double value)
{
    return int(Vb::roundHalfEven(value));
}

} // namespace

int startLeft(StartTime time, int dayIndex)
{
    // 20:30 on day 1 gives 81600 + 2040 + 100 + 97920 = 181660.
    return wholeTwips(time.hours * HourWidth + time.minutes * TwipsPerMinute + LeftMargin
                      + double(dayIndex) * DayWidth);
}

std::optional<int> computedWidth(const QVariant &durata)
{
    return Airing::computedLength(durata);
}

int displayWidth(std::optional<int> computed)
{
    // A one-minute programme computes to 68 - 85 = -17 and so gets the design width of 1155.
    return computed && *computed >= 1 ? *computed : DesignCellWidth;
}

namespace {

double relativeLuminance(QRgb colour)
{
    // Undoes the sRGB gamma curve, which is linear near black, so that the weights below apply to
    // linear light.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour))
           + 0.0722 * channel(qBlue(colour));
}

} // namespace

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; 0.05 keeps
    // the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb inkFor(QRgb fill)
{
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // A tie goes to black.
    return contrastRatio(fill, black) >= contrastRatio(fill, white) ? black : white;
}

CellColours genreColours(const QString &type, bool colore)
{
    QRgb fill = qRgb(255, 255, 255);
    if (colore) {
        const QString upper = type.toUpper();
        // Tested before FILM, because TELEFILM contains that word and would otherwise get the film
        // colour.
        if (upper.contains(u"TELEFILM") || upper.contains(u"SERIE")) {
            fill = qRgb(192, 255, 192);
        } else {
            // These tests are not exclusive and the last match wins: a type holding both FILM and
            // CARTONI ends up blue.
            if (upper.contains(u"FILM"))
                fill = qRgb(255, 128, 128);
            if (upper.contains(u"CARTONI") || upper.contains(u"RAGAZZI"))
                fill = qRgb(128, 128, 255);
            if (upper.contains(u"NOTIZIARIO") || upper.contains(u"INFORMAZIONE"))
                fill = qRgb(255, 255, 192);
        }
    }
    return {fill, inkFor(fill)};
}

namespace {

struct NumberBox
{
    int r, g, b;
    bool whiteText;
};

// Colour code n is entry n - 1, so the order is fixed; the range checks in PRENDICOLORE and
// PRENDIFONT must match the size.
constexpr std::array<NumberBox, 10> kNumberBoxes{{
    {0, 204, 255, false},
    {255, 153, 204, false},
    {204, 255, 204, false},
    {255, 204, 153, false},
    {255, 204, 0, false},
    {0, 255, 0, false},
    {255, 192, 255, false},
    {128, 128, 0, true},
    {128, 0, 0, true},
    {64, 64, 64, true},
}};

constexpr quint32 windowsColour(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

} // namespace

QString PRENDICOLORE(int code)
{
    if (code < 1 || code > 10)
        return {};
    const NumberBox &box = kNumberBoxes[code - 1];
    // Code 1 is 0 + 204 * 256 + 255 * 65536, the text "16763904".
    return QString::number(windowsColour(box.r, box.g, box.b));
}

QString PRENDIFONT(int code)
{
    if (code < 1 || code > 10)
        return {};
    return QString::number(kNumberBoxes[code - 1].whiteText ? windowsColour(255, 255, 255) : 0);
}

QRgb fromWindowsColour(quint32 value)
{
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString badgeText(const QVariant &digitale)
{
    if (digitale.isNull())
        return {};
    switch (digitale.toInt()) {
    case 0:
        return {};
    case 2:
        return QStringLiteral("GEN");
    case 3:
        return QStringLiteral("RAD");
    default:
        // Code 1, and any code without a text of its own keeps the badge's design text.
        return QStringLiteral("DTT");
    }
}

QString headerText(int slot)
{
    // The second modulo brings negative slots into 0..47: slot -1 reads 23:30, slot 49 reads
    // 00:30.
    const int inDay = ((slot % SlotsPerDay) + SlotsPerDay) % SlotsPerDay;
    return QStringLiteral("%1:%2")
        .arg(inDay / 2, 2, 10, QLatin1Char('0'))
        .arg(30 * (inDay % 2), 2, 10, QLatin1Char('0'));
}

int slotCount(int dayCount)
{
    return SlotsPerDay * std::max(0, dayCount);
}

int slotsShown(int widthPx)
{
    const int slotPx = Twips::toPixels(SlotWidth);
    // Rounds the division up and adds one slot, so even a width of 0 yields 1.
    return (std::max(widthPx, 0) + slotPx - 1) / slotPx + 1;
}

DaySpan listingDaysInView(int scroll, int slotsShown, int dayCount)
{
    if (dayCount <= 0)
        return {};
    const int left = std::max(0, scroll);
    const int right = left + std::max(1, slotsShown) - 1;
    DaySpan days{left / SlotsPerDay, right / SlotsPerDay};
    // Slot 60 is 06:00 of day 1, before noon, so a view of 10 slots from there needs days 0 to 1.
    if (left % SlotsPerDay < SlotsPerDay / 2)
        --days.first;
    days.first = std::clamp(days.first, 0, dayCount - 1);
    // The lower bound is the clamped first day, so the span is not empty even when the scroll
    // value lies past the end.
    days.last = std::clamp(days.last, days.first, dayCount - 1);
    return days;
}

int jumpToNowTarget(QTime clock, int lastSlot)
{
    // At 20:xx this is 40 + 47 = 87, which is 19:30 of day 1; at hour 0 it is 47, 23:30 of day 0.
    return std::clamp(2 * clock.hour() + SlotsPerDay - 1, 0, std::max(0, lastSlot));
}

int scrollToProgrammeTarget(const QDate &firstDay, const QDate &day, QStringView ora, int lastSlot)
{
    const double hour = parseStartTime(ora).hours;
    // Hour 0 would give -1 and land on the day before, hence the floor at 0.
    const qint64 hourSteps = std::max<qint64>(0, qint64(2 * hour) - 1);
    const qint64 days = std::max<qint64>(0, firstDay.daysTo(day));
    const qint64 target = std::min<qint64>(hourSteps + SlotsPerDay * days, lastSlot);
    // The floor comes last, so a negative lastSlot still gives 0.
    return int(std::max<qint64>(0, target));
}

std::optional<int> nowLineX(const QDate &firstDay, int dayCount, const QDateTime &now)
{
    const qint64 day = firstDay.daysTo(now.date());
    if (day < 0 || day >= dayCount)
        return std::nullopt;
    const QTime t = now.time();
    return NowLineOffset + DayWidth * int(day) + HourWidth * t.hour() + TwipsPerMinute * t.minute();
}

std::optional<int> sameViewScroll(const QDate &oldFirstDay, int scroll, const QDate &newFirstDay,
                                  int newDayCount)
{
    if (!oldFirstDay.isValid() || !newFirstDay.isValid())
        return std::nullopt;
    // If the new grid starts one day later, scroll 60 becomes 60 - 48 = 12, while scroll 40
    // becomes -8 and has no counterpart.
    const qint64 target = SlotsPerDay * newFirstDay.daysTo(oldFirstDay) + std::max(0, scroll);
    if (target < 0 || target >= slotCount(newDayCount))
        return std::nullopt;
    return int(target);
}

QDate leftEdgeDay(const QDate &firstDay, int scroll)
{
    return firstDay.addDays(std::max(0, scroll) / SlotsPerDay);
}

QString dayText(const QDate &day, const QLocale &locale)
{
    return locale.dayName(day.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(" - ")
           + day.toString(QStringLiteral("dd/MM/yyyy"));
}

QPoint hoverPlacement(const HoverInput &in)
{
    double top = in.hoverY + in.cellTop + 2350;
    // A card that would pass the window's bottom goes above instead: top 8450 with a 3000 high
    // card in a 10000 high window becomes 5250.
    if (in.cardHeight + top > in.mainHeight)
        top = top - in.cardHeight - 200;
    double left;
    if (in.navBar) {
        left = in.hoverX + in.cellLeft + 3200;
        if (in.mainWidth - 5500 < left)
            left = in.mainWidth - 6000;
    } else {
        left = in.hoverX + in.cellLeft + 2100;
    }
    return {int(std::lround(left)), int(std::lround(top))};
}

QPoint keepOnScreen(const QRect &card, const QRect &screen)
{
    auto fit = [](int pos, int size, int low, int extent) {
        if (pos + size > low + extent)
            pos = low + extent - size;
        // Applied after the pull back from the far edge, so an oversized card keeps its near edge
        // visible: size 1200 on an extent of 1000 from 0 goes to -200, then to 0.
        return std::max(pos, low);
    };
    return {fit(card.x(), card.width(), screen.x(), screen.width()),
            fit(card.y(), card.height(), screen.y(), screen.height())};
}

} // namespace GridGeometry
