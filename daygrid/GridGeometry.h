#pragma once

#include "app/Airing.h"

#include <QDate>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVariant>

#include <optional>

/**
 * The numbers of the day grid, all in twips. The time axis runs in half-hour slots from 00:00 of
 * grid day 0 (the day before the current date); hh:mm of grid day d lies at
 * X = 100 + 97920 d + 4080 hh + 68 mm. Rows are 600 twips apart. X and Y here are the grid's own
 * coordinates with both scroll positions at 0: Y = 0 is the top of the time header, the line of
 * row 0 lies at Y = 250.
 */
namespace GridGeometry {

// The time axis counts as the listings' rule does (Airing), so that cells stand where it says.
inline constexpr int TwipsPerMinute = Airing::PerMinute;
inline constexpr int SlotWidth = 2040;
inline constexpr int HourWidth = Airing::PerHour;
inline constexpr int DayWidth = Airing::PerDay;
inline constexpr int SlotsPerDay = 48;

inline constexpr int LeftMargin = 100; ///< a cell starting at 00:00 of day 0
inline constexpr int RowHeight = 600;
inline constexpr int RowLineY = 250;      ///< line above row 0; the header lies above it
inline constexpr int CellTopOffset = 310; ///< cell top below its row's top
inline constexpr int CellHeight = 495;
inline constexpr int WidthReduction = Airing::LengthShortfall; ///< gap before the next programme
inline constexpr int DesignCellWidth = 1155; ///< width of a cell without a usable duration

inline constexpr int IconDx = 20; ///< star and link icon inside their cell
inline constexpr int IconDy = 230;
inline constexpr int StarSize = 240;
inline constexpr int LinkSize = 480;

inline constexpr int HeaderLabelX = 110; ///< header label of slot k at 110 + 2040 k
inline constexpr int HeaderLabelY = 30;
inline constexpr int HeaderLabelWidth = 1215;
inline constexpr int HeaderLabelHeight = 195;
inline constexpr int SlotLineX = 50;     ///< vertical line before slot k at 50 + 2040 k
inline constexpr int NowLineOffset = 20; ///< the current-time line stands 20 twips after hh:mm

// Channel column, relative to the top of its row's line (channel boxes are 20 twips lower).
inline constexpr int ChannelBoxDy = 20;
inline constexpr int ChannelBoxHeight = 555;
inline constexpr int BadgeX = 90;
inline constexpr int BadgeWidth = 165;
inline constexpr int LogoX = 270;
inline constexpr int LogoWidth = 1155;
inline constexpr int NumberX = 1435;
inline constexpr int NumberWidth = 165;
inline constexpr int ColumnWidth = 1635; ///< channel column including the divider

/** Grid days first..last (day indices); empty when last < first. */
struct DaySpan
{
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    bool contains(int day) const { return day >= first && day <= last; }
    bool covers(const DaySpan &other) const
    {
        return other.isEmpty() || (contains(other.first) && contains(other.last));
    }
    bool operator==(const DaySpan &) const = default;
};

/** Days the grid builds: GiorniGriglia (brought into 1..7) + 1. */
int dayCount(int configured);

/** A start time "hh:mm" as the listings read it. */
using StartTime = Airing::StartTime;
using Airing::parseStartTime;

/** Left edge of a programme starting at `time` on grid day `dayIndex`. */
int startLeft(StartTime time, int dayIndex);
/** Width computed from a duration in minutes (duration x 68 - 85, half to even); nullopt for
 *  a missing (NULL) duration, which computes nothing. The value may be 0 or negative. */
std::optional<int> computedWidth(const QVariant &durata);
/** The width a cell is drawn with: the computed one when it is at least one twip, else the
 *  design width. */
int displayWidth(std::optional<int> computed);

/** The text colour that reads best on `fill`: black or white, whichever stands out more
 *  (the higher contrast ratio of the two, by relative luminance). */
QRgb inkFor(QRgb fill);
/** The contrast ratio of two colours, 1 (none) to 21 (black on white). */
double contrastRatio(QRgb a, QRgb b);

/** Background and text colour of a programme cell from its type; the text colour follows the
 *  background's lightness. */
struct CellColours
{
    QRgb background;
    QRgb text;
    bool operator==(const CellColours &) const = default;
};
CellColours genreColours(const QString &type, bool colore);

/** Colour of a channel's number box for colour codes 1 to 10, as the decimal text of a Windows
 *  colour value (0x00BBGGRR); the empty text for any other code. */
QString PRENDICOLORE(int code);
QString PRENDIFONT(int code);
/** A Windows colour value (red in the lowest byte) as an RGB colour. */
QRgb fromWindowsColour(quint32 value);

/** Text of the broadcast badge; empty when there is none. */
QString badgeText(const QVariant &digitale);

/** "hh:mm" of half-hour slot k within its day. */
QString headerText(int slot);

/** Slots the grid can show: the built days and no further. The morning after the last one holds
 *  only the programmes of its evening that run past midnight, so it would look empty although
 *  the listings may have it; a cell that runs past the end is cut there. */
int slotCount(int dayCount);

/** The half-hour slots a view `widthPx` pixels wide may show at any scroll value: the ones it
 *  covers, and one cut by its right edge. */
int slotsShown(int widthPx);

/** The listing days whose programmes a view of `slotsShown` half-hour slots from scroll value
 *  `scroll` shows, as listings run: the days it touches, and the day before when it begins
 *  before noon (a listing day runs on into the next morning). Kept inside the built days. */
DaySpan listingDaysInView(int scroll, int slotsShown, int dayCount);

/** Scroll value of the jump to now: (h - 1):30 of grid day 1, the current date, at clock hour
 *  h; kept inside 0..lastSlot. */
int jumpToNowTarget(QTime clock, int lastSlot);
/** Scroll value that shows a programme of `day` starting at `ora`: (h - 1):30 of its day
 *  (00:00 for hour 0), grid day 0 for days before it, kept inside 0..lastSlot. */
int scrollToProgrammeTarget(const QDate &firstDay, const QDate &day, QStringView ora, int lastSlot);

/** Scroll value that shows, in a grid built anew from `newFirstDay` over `newDayCount` days, the
 *  same day and half hour that `scroll` showed in a grid from `oldFirstDay`; nullopt when that
 *  day is not one of the new grid's days. */
std::optional<int> sameViewScroll(const QDate &oldFirstDay, int scroll, const QDate &newFirstDay,
                                  int newDayCount);

/** X of the current-time line: the clock time on today's column; nullopt when today is not one
 *  of the built days. */
std::optional<int> nowLineX(const QDate &firstDay, int dayCount, const QDateTime &now);

/** The day at the left edge at scroll value `scroll`. */
QDate leftEdgeDay(const QDate &firstDay, int scroll);
/** The day display: full weekday name, " - ", dd/MM/yyyy. */
QString dayText(const QDate &day, const QLocale &locale);

/** What the hover card's placement reads. Everything in twips; the cell's position is in the
 *  grid's scrolled coordinates, the pointer's inside the cell. */
struct HoverInput
{
    double hoverX = 0;
    double hoverY = 0;
    double cellLeft = 0;
    double cellTop = 0;
    double cardHeight = 0;
    double mainWidth = 0;
    double mainHeight = 0;
    bool navBar = false;
};
/** Top-left corner of the hover card, in twips from the main window's top-left corner. */
QPoint hoverPlacement(const HoverInput &in);
/** A rectangle moved (not resized) so that it lies inside `screen` as far as it fits; the top
 *  left corner wins when it is larger. */
QPoint keepOnScreen(const QRect &card, const QRect &screen);

} // namespace GridGeometry
