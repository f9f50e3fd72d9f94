/*
 * Draws the programme grid with its time header and channel column, and turns pointer and wheel
 * input into signals and scroll steps. The scroll bars count whole slots and rows, so every
 * conversion between pixels and the model's twips goes through timeScroll() and rowScroll().
 * setModel() supplies the data; while that is incomplete, a paint reads only the days in view and
 * then queues loadRest(), with a timer for a grid that is not painted. The header and the column
 * are plain child widgets, painted and handled in eventFilter().
 */
#include "daygrid/DayGridArea.h"

#include "app/DayKey.h"
#include "app/ui/SharedPictures.h"
#include "daygrid/GridArt.h"
#include "daygrid/GridModel.h"
#include "daygrid/GridScrollBar.h"
#include "platform/Twips.h"
#include "platform/ui/PlainText.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

using namespace GridGeometry;

namespace {

// Both scroll steps are whole pixels: 2040 twips = 136 px, 600 twips = 40 px.
constexpr int kSlotPx = SlotWidth / Twips::PerPixel;
constexpr int kRowPx = RowHeight / Twips::PerPixel;
// Scroll offsets are a count times kSlotPx or kRowPx, while cells are placed with px(). A step
// that was not whole pixels would let the two drift apart as the grid scrolls.
static_assert(SlotWidth % Twips::PerPixel == 0 && RowHeight % Twips::PerPixel == 0);

constexpr int kTextInset = 3;
/** Titles whose widths stay measured from build to build, at most. */
constexpr qsizetype kTitlesKept = 20000;

constexpr int px(int twips)
{
    return Twips::toPixels(twips);
}

const QColor kBackground(236, 236, 231);
const QColor kLine(196, 204, 216);
const QColor kMidnightLine(150, 160, 180);
const QColor kHeaderText(0, 64, 64);
const QColor kNavy(0, 0, 128);
const QColor kNowLine(255, 0, 0);
const QColor kBadge(192, 0, 0);

/** Characters of a short text one under the other, as the narrow boxes show them. */
void drawStacked(QPainter &painter, const QRect &box, const QString &text)
{
    if (text.isEmpty())
        return;
    const int lines = int(text.size());
    // A line is never taller than a third of the box, so one or two characters stay small and
    // centred. In a box 30 px high, two characters get 10 px each and start 5 px down.
    const int lineHeight = box.height() / std::max(lines, 3);
    const int top = box.top() + (box.height() - lineHeight * lines) / 2;
    for (int i = 0; i < lines; ++i) {
        painter.drawText(QRect(box.left(), top + i * lineHeight, box.width(), lineHeight),
                         Qt::AlignCenter, QString(text.at(i)));
    }
}

} // namespace

DayGridArea::DayGridArea(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_header(new QWidget(this))
    , m_column(new QWidget(this))
{
    setObjectName(QStringLiteral("Frame2"));
    m_header->setObjectName(QStringLiteral("LabORA"));
    m_column->setObjectName(QStringLiteral("Frame1"));
    setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new GridScrollBar(Qt::Vertical, this));
    horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
    verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Qt does not erase behind these widgets, so each paint routine has to fill its whole clip
    // before it draws anything else.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QWidget *w : {m_header, m_column}) {
        w->setMouseTracking(true);
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->installEventFilter(this);
    }
    viewport()->setCursor(Qt::PointingHandCursor);
    m_column->setCursor(Qt::PointingHandCursor);
    // This has to follow the replacement of the scroll bars above: the area deletes the bar it
    // replaces, and a filter put on that one would be lost.
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);

    m_cellFont = font();
    m_cellFont.setPointSizeF(8);
    m_headerFont = font();
    m_headerFont.setPointSizeF(8.25);
    m_headerFont.setBold(true);
    m_boxFont = font();
    m_boxFont.setPointSizeF(6.75);
    m_boxFont.setBold(true);

    // Short: a grid in view has its rest loaded right after its first paint; this is for a grid
    // that nothing paints (hidden, or built behind a closed frame).
    m_fillTimer = new QTimer(this);
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(100);
    connect(m_fillTimer, &QTimer::timeout, this, &DayGridArea::loadRest);

    updateGeometries();
}

int DayGridArea::headerHeight()
{
    return px(RowLineY);
}

int DayGridArea::columnWidth()
{
    return px(ColumnWidth);
}

QWidget *DayGridArea::channelColumn() const
{
    return m_column;
}

QWidget *DayGridArea::header() const
{
    return m_header;
}

// Takes the model to show, or null for an empty grid. Later paints, pointer events and the fill
// timer all read through m_model, so a model has to stay alive until another call replaces it.
void DayGridArea::setModel(const GridModel *model)
{
    m_model = model;
    // The captions go by title and width: a new build shows most of them again.
    if (CaptionStore &store = captionStore(); store.titleWidths.size() > kTitlesKept)
        store.titleWidths.clear();
    // A load queued for the previous model may still be waiting. Clearing the flag lets the first
    // paint of the new model queue its own.
    m_fillPosted = false;
    m_paintedDays.reset();
    if (m_model && !m_model->isComplete())
        m_fillTimer->start();
    else
        m_fillTimer->stop();
    // Both numbers index the previous model. A button held during the change must not click
    // whatever now has the same index.
    m_pressedCell = -1;
    m_pressedChannel = -1;
    updateGeometries();
    refresh();
}

void DayGridArea::loadRestAfterPaint()
{
    // Runs at the end of every paint; m_fillPosted holds a burst of paints to one queued load.
    if (!m_model || m_model->isComplete() || m_fillPosted)
        return;
    m_fillPosted = true;
    // On the next turn of the event loop, once this frame is on the screen.
    QMetaObject::invokeMethod(
        this,
        [this, model = m_model] {
            // Cleared even when the model has changed meanwhile; the new model is then left to its
            // own paint or to the timer.
            m_fillPosted = false;
            if (m_model == model)
                loadRest();
        },
        Qt::QueuedConnection);
}

void DayGridArea::loadRest()
{
    // The timer and the queued call both lead here, and the first to arrive stops the timer so
    // that it does not fire for work already done.
    m_fillTimer->stop();
    if (m_model)
        m_model->complete();
    repaintIfLateCellsInView();
}

DaySpan DayGridArea::daysInView() const
{
    if (!m_model)
        return {};
    return listingDaysInView(timeScroll(), slotsShown(viewport()->width()), m_model->dayCount());
}

// Decides whether completing the model changed anything on the screen. It looks in the rows in
// view for a cell whose day some partial paint did not read, and repaints once at the first one
// found.
void DayGridArea::repaintIfLateCellsInView()
{
    // No value means that no partial paint took place since the last check, so nothing can be
    // lacking. The exchange also starts the record afresh for the next round.
    const std::optional<DaySpan> painted = std::exchange(m_paintedDays, std::nullopt);
    if (!m_model || !painted)
        return;
    // Cells of days outside the span were not read for some paint; day keys order as days.
    const int firstKey
        = painted->isEmpty() ? 0 : DayKey::of(m_model->firstDay().addDays(painted->first));
    // With an empty span the keys run from 0 to -1, which no cell can satisfy, so every cell in
    // view counts as late.
    const int lastKey
        = painted->isEmpty() ? -1 : DayKey::of(m_model->firstDay().addDays(painted->last));
    const int hOffset = kSlotPx * timeScroll();
    const int lastRow
        = std::min(m_model->rowCount() - 1, rowScroll() + viewport()->height() / kRowPx + 1);
    for (int row = rowScroll(); row <= lastRow; ++row) {
        for (const GridCell &cell : m_model->rowForPainting(row)) {
            if (cell.data >= firstKey && cell.data <= lastKey)
                continue;
            // The cell must overlap the view by at least a pixel; one that merely touches its left
            // or right edge needs no repaint.
            if (px(cell.left + cell.width) - hOffset > 0
                && px(cell.left) - hOffset < viewport()->width()) {
                viewport()->update();
                return;
            }
        }
    }
}

void DayGridArea::refresh()
{
    viewport()->update();
    m_header->update();
    m_column->update();
}

// Takes the line's place in twips from the start of the grid, or no value to remove it. The
// channel column is not redrawn, as the line does not cross it.
void DayGridArea::setNowLine(std::optional<int> x)
{
    if (x == m_nowLine)
        return;
    m_nowLine = x;
    viewport()->update();
    m_header->update();
}

int DayGridArea::timeScroll() const
{
    return horizontalScrollBar()->value();
}

int DayGridArea::rowScroll() const
{
    return verticalScrollBar()->value();
}

void DayGridArea::showRow(int row)
{
    const int visible = std::max(1, viewport()->height() / kRowPx);
    if (row >= rowScroll() && row < rowScroll() + visible)
        return;
    // Puts the row near the middle: with 10 rows visible, row 30 gives a scroll value of 26 and
    // rows 26 to 35 are shown. The scroll bar limits the value to its range, so rows near either
    // end sit off centre.
    verticalScrollBar()->setValue(row - (visible - 1) / 2);
}

// From viewport pixels to the model's twips, the reverse of cellViewportRect(). RowLineY is added
// because the model counts from the top of the header, the viewport from below it. With two slots
// scrolled away, x = 136 px becomes 2040 + 4080 = 6120 twips.
QPoint DayGridArea::gridPoint(const QPoint &viewportPos) const
{
    return {Twips::fromPixels(viewportPos.x()) + SlotWidth * timeScroll(),
            Twips::fromPixels(viewportPos.y()) + RowLineY + RowHeight * rowScroll()};
}

// The rectangle may lie partly or wholly outside the viewport; an index out of range gives an
// empty one.
QRect DayGridArea::cellViewportRect(int cell) const
{
    if (!m_model || cell < 0 || cell >= m_model->cellCount())
        return {};
    const GridCell &c = m_model->cells()[cell];
    const int left = px(c.left) - kSlotPx * timeScroll();
    // The right edge is converted as a position rather than by adding a converted width. A cell
    // that starts where this one ends then rounds to the same pixel, with no gap or overlap.
    const int right = px(c.left + c.width) - kSlotPx * timeScroll();
    const int top = px(c.top() - RowLineY) - kRowPx * rowScroll();
    return {left, top, right - left, px(CellHeight)};
}

// In the coordinates of the channel column, whose top is level with the header's; hence the header
// height in the sum.
QRect DayGridArea::channelBoxRect(int row) const
{
    const int top = headerHeight() + px(ChannelBoxDy) + kRowPx * (row - rowScroll());
    return {px(LogoX), top, px(LogoWidth), px(ChannelBoxHeight)};
}

void DayGridArea::updateGeometries()
{
    // The margins come first: they resize the viewport, and the geometry read on the next line
    // places the header, the column and the scroll ranges.
    setViewportMargins(columnWidth(), headerHeight(), 0, 0);
    const QRect vp = viewport()->geometry();
    m_header->setGeometry(vp.x(), vp.y() - headerHeight(), vp.width(), headerHeight());
    m_column->setGeometry(vp.x() - columnWidth(), vp.y() - headerHeight(), columnWidth(),
                          vp.height() + headerHeight());

    // One step is one slot or one row; the last ones stop at the far edge of the view.
    const auto setSteps = [](QScrollBar *bar, int total, int visible) {
        // A view narrower than one slot or lower than one row still counts as showing one, which
        // keeps the page step at 1 or more. With 100 rows and 10 visible the range is 0 to 90;
        // when everything fits it is 0 to 0.
        visible = std::max(1, visible);
        bar->setRange(0, std::max(0, total - visible));
        bar->setSingleStep(1);
        bar->setPageStep(visible);
    };
    setSteps(horizontalScrollBar(), m_model ? m_model->slotCount() : 0, vp.width() / kSlotPx);
    setSteps(verticalScrollBar(), m_model ? m_model->rowCount() : 0, vp.height() / kRowPx);
}

void DayGridArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateGeometries();
}

// Repaints the viewport instead of shifting its pixels, because the title of a cell cut by the
// left edge moves against its cell. The header follows only the time, the column only the rows.
void DayGridArea::scrollContentsBy(int dx, int dy)
{
    viewport()->update();
    if (dx)
        m_header->update();
    if (dy)
        m_column->update();
}

int DayGridArea::cellAtViewport(const QPoint &pos) const
{
    // While a button is held the viewport keeps receiving the pointer beyond its edges. Without
    // this test a release out there could still hit a cell that is scrolled out of view.
    if (!m_model || !viewport()->rect().contains(pos))
        return -1;
    return m_model->cellAt(gridPoint(pos));
}

int DayGridArea::channelAtColumn(const QPoint &pos) const
{
    if (!m_model || pos.y() < headerHeight())
        return -1;
    // The column starts at the header's top, so the header height goes off before the twips offset
    // of the rows is added.
    const QPoint grid(Twips::fromPixels(pos.x()), Twips::fromPixels(pos.y() - headerHeight())
                                                      + RowLineY + RowHeight * rowScroll());
    return m_model->channelBoxAt(grid);
}

void DayGridArea::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int cell = cellAtViewport(pos);
    if (cell < 0) {
        emit gridBackgroundPointerMoved();
        return;
    }
    const GridCell &c = m_model->cells()[cell];
    // The second argument is the pointer's place within the cell, in twips from its top left
    // corner.
    emit cellPointerMoved(cell, gridPoint(pos) - QPoint(c.left, c.top()));
}

void DayGridArea::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button stores -1 and so drops a left press still held.
    m_pressedCell
        = event->button() == Qt::LeftButton ? cellAtViewport(event->position().toPoint()) : -1;
}

void DayGridArea::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken before the tests, so the release of any button ends the press. A click needs press and
    // release on the same cell.
    const int pressed = std::exchange(m_pressedCell, -1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    if (cellAtViewport(event->position().toPoint()) == pressed)
        emit cellClicked(pressed);
}

void DayGridArea::wheelEvent(QWheelEvent *event)
{
    // One notch is one step: one row, or one half-hour slot with Shift or a horizontal wheel.
    constexpr int kNotch = 120;
    const QPoint delta = event->angleDelta();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Devices with fine scrolling send less than a notch at a time, so the remainder is kept.
    // Three deltas of 50 add up to 150: one step, with 30 left over. Division rounds towards zero,
    // so the other direction works alike.
    m_wheelRest += QPoint(delta.x() + (shift ? delta.y() : 0), shift ? 0 : delta.y());
    const QPoint steps(m_wheelRest.x() / kNotch, m_wheelRest.y() / kNotch);
    m_wheelRest -= steps * kNotch;
    // Turning away (up, or to the left) goes back.
    if (steps.x())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps.x());
    if (steps.y())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps.y());
    event->accept();
}

bool DayGridArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        emit pointerLeftGrid();
    // Has to run for every event: the base class passes the viewport's paint, mouse and wheel
    // events on to the handlers above and below.
    return QAbstractScrollArea::viewportEvent(event);
}

bool DayGridArea::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel steps the same over the header, the channel column and the scroll bars.
    if (event->type() == QEvent::Wheel
        && (watched == m_header || watched == m_column || watched == horizontalScrollBar()
            || watched == verticalScrollBar())) {
        // wheelEvent() reads only the angle and the modifiers, not the position, so an event of
        // another widget serves as well. Returning true keeps a scroll bar from also scrolling by
        // itself.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    if (watched != m_header && watched != m_column)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        auto *widget = static_cast<QWidget *>(watched);
        // A painter may open on a widget only during that widget's paint event, and this filter
        // runs within it. Returning true then ends the event, as the plain widget has nothing to
        // draw.
        QPainter painter(widget);
        const QRect clip = static_cast<QPaintEvent *>(event)->rect();
        if (watched == m_header)
            paintHeader(painter, clip);
        else
            paintColumn(painter, clip);
        return true;
    }
    case QEvent::ToolTip:
        if (watched == m_column) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString tip = columnToolTip(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, m_column);
            return true;
        }
        return false;
    case QEvent::MouseMove:
        if (watched == m_header)
            emit gridBackgroundPointerMoved();
        else
            emit channelColumnPointerMoved();
        return false;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The same press and release rule as for cells, kept in its own field: the channel is
        // clicked only if the left button goes down and up on it.
        if (watched == m_column)
            m_pressedChannel = mouse->button() == Qt::LeftButton
                                   ? channelAtColumn(mouse->position().toPoint())
                                   : -1;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == m_column) {
            const int pressed = std::exchange(m_pressedChannel, -1);
            if (mouse->button() == Qt::LeftButton && pressed >= 0
                && channelAtColumn(mouse->position().toPoint()) == pressed)
                emit channelClicked(pressed);
        }
        return false;
    }
    default:
        return false;
    }
}

QString DayGridArea::columnToolTip(const QPoint &pos) const
{
    if (!m_model || pos.y() < headerHeight())
        return {};
    // Counts in whole row strips, not in boxes as channelAtColumn() does, so the gap between two
    // boxes gives a tip too.
    const int row = rowScroll() + (pos.y() - headerHeight() - px(ChannelBoxDy)) / kRowPx;
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const GridChannel &channel = m_model->channels()[row];
    const int x = Twips::fromPixels(pos.x());
    if (x >= BadgeX && x < BadgeX + BadgeWidth)
        return channel.badge.isEmpty() ? QString()
                                       : QStringLiteral("Presente nel Digitale Terrestre");
    if (x >= NumberX && x < NumberX + NumberWidth)
        return QStringLiteral("Telecomando SKY");
    if (x >= LogoX && x < LogoX + LogoWidth)
        return PlainText::toolTip(channel.name);
    return {};
}

DayGridArea::CaptionStore &DayGridArea::captionStore()
{
    /** Holds the store for as long as the application lives: its laid-out texts hold fonts. */
    class Holder : public QObject
    {
    public:
        using QObject::QObject;
        CaptionStore store;
    };
    // One store serves every grid area. The application owns the holder, and the QPointer turns
    // null when it goes, so a later application in the same process gets a new store.
    static QPointer<Holder> holder;
    if (!holder)
        holder = new Holder(QCoreApplication::instance());
    CaptionStore &store = holder->store;
    // Widths and laid-out lines hold for one font only; after a font change all of them are
    // measured again.
    if (store.font != m_cellFont) {
        store.captions.clear();
        store.titleWidths.clear();
        store.font = m_cellFont;
    }
    return store;
}

// The reference points into the store, so use it before the next insertion or clearing.
DayGridArea::TitleWidths &DayGridArea::titleWidths(CaptionStore &store, const QString &title)
{
    auto it = store.titleWidths.find(title);
    if (it == store.titleWidths.end()) {
        it = store.titleWidths.insert(title, {});
        // Leaves single spaces between words and none at the ends, which the word search in
        // caption() relies on.
        it->text = title.simplified();
    }
    return *it;
}

// Splits a title into two lines for a width in pixels. The cache owns the result and may delete it
// on a later insertion, so the caller has to use it before asking for the next caption, as
// paintCells() does.
const DayGridArea::Caption *DayGridArea::caption(CaptionStore &store, const QString &title,
                                                 int available) const
{
    const CaptionKey key{title, available};
    if (const Caption *cached = store.captions.object(key))
        return cached;
    auto *c = new Caption;
    TitleWidths &widths = titleWidths(store, title);
    const QString &text = widths.text;
    // The width can be tiny or even negative for a sliver of a cell. Both lines then stay empty,
    // and that result is cached as well.
    if (available >= 6 && !text.isEmpty()) {
        const QFontMetrics fm(m_cellFont);
        // First line: as many whole words as fit; a first word too long is cut. The widths of
        // the title's beginnings are measured once, as far as some caption needs them.
        qsizetype cut = 0;
        for (qsizetype word = 0;; ++word) {
            // wordEnds and upToWord grow together, one entry per word. If "Il grande film"
            // measures 10, 45 and 65 px up to its three word ends, a width of 50 stops at the
            // third: the first line is "Il grande", the second "film".
            if (word == widths.wordEnds.size()) {
                const qsizetype space
                    = text.indexOf(u' ', word == 0 ? 0 : widths.wordEnds.back() + 1);
                const qsizetype end = space < 0 ? text.size() : space;
                widths.wordEnds.append(end);
                widths.upToWord.append(fm.horizontalAdvance(text.left(end)));
            }
            if (widths.upToWord[word] > available)
                break;
            cut = widths.wordEnds[word];
            if (cut == text.size())
                break;
        }
        if (cut == 0) {
            for (; cut < text.size(); ++cut) {
                // Entry n holds the width of the first n + 1 characters, so the loop ends with cut
                // as the number that fit. If not even one does, the first line is empty and
                // paintCells() draws no text.
                if (cut == widths.upToCharacter.size())
                    widths.upToCharacter.append(fm.horizontalAdvance(text.left(cut + 1)));
                if (widths.upToCharacter[cut] > available)
                    break;
            }
        }
        c->first.setText(text.left(cut));
        c->second.setText(fm.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, available));
        for (QStaticText *line : {&c->first, &c->second}) {
            // Titles are data: with the default format, one that looks like markup would be laid
            // out as rich text. Preparing the line here moves the layout cost out of the drawing.
            line->setTextFormat(Qt::PlainText);
            line->prepare(QTransform(), m_cellFont);
        }
    }
    store.captions.insert(key, c);
    return c;
}

void DayGridArea::paintSlotLines(QPainter &painter, int height, int top) const
{
    const int width = m_header->width();
    const int h = timeScroll();
    for (int j = 0; px(SlotLineX) + kSlotPx * j < width; ++j) {
        // A day starts where the slot after the line is a 00:00 one.
        const bool midnight = m_model && (h + j) % SlotsPerDay == 0;
        // With 48 half-hour slots a day and 40 scrolled away, line j = 8 is the midnight one.
        // Without a model no line is.
        painter.fillRect(px(SlotLineX) + kSlotPx * j, top, 1, height,
                         midnight ? kMidnightLine : kLine);
    }
}

void DayGridArea::paintNowLine(QPainter &painter, int height) const
{
    if (!m_nowLine)
        return;
    const int x = px(*m_nowLine) - kSlotPx * timeScroll();
    // Three pixels wide, centred on the time. When the time is scrolled out of view the painter
    // clips the line away.
    painter.fillRect(x - 1, 0, 3, height, kNowLine);
}

void DayGridArea::paintEvent(QPaintEvent *event)
{
    // The order is the stacking: the cells cover the slot and row lines, and the current time goes
    // over the cells.
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, kBackground);
    paintSlotLines(painter, viewport()->height(), 0);
    const int rows = m_model ? m_model->rowCount() : 0;
    for (int k = 0; k < rows && kRowPx * k < viewport()->height(); ++k)
        painter.fillRect(px(40), kRowPx * k, viewport()->width(), 1, kLine);
    if (m_model)
        paintCells(painter, clip);
    paintNowLine(painter, viewport()->height());
    loadRestAfterPaint();
}

// Needs a model; paintEvent() checks for one.
void DayGridArea::paintCells(QPainter &painter, const QRect &clip)
{
    painter.setFont(m_cellFont);
    const int lineStep = QFontMetrics(m_cellFont).height();
    const int hOffset = kSlotPx * timeScroll();
    const int firstRow = rowScroll();
    // One row more than fits, for the row cut by the bottom edge: at scroll 5 and 410 px, rows 5
    // to 16. Without any rows the last is -1 and the loop does not run.
    const int lastRow
        = std::min(m_model->rowCount() - 1, firstRow + viewport()->height() / kRowPx + 1);
    const QPixmap &star = SharedPictures::favouriteStar();
    const QPixmap &link = GridArt::link();
    CaptionStore &captions = captionStore();
    // Of the rows not read yet only the days in view are read now, the others with the rest.
    std::optional<DaySpan> days;
    if (!m_model->hasAllCells()) {
        days = daysInView();
        // Keeps only the days common to all partial paints since the last check. After days 1 to 3
        // and then 3 to 5, just day 3 is left, and repaintIfLateCellsInView() looks for cells of
        // the others.
        m_paintedDays = !m_paintedDays ? *days
                                       : DaySpan{std::max(m_paintedDays->first, days->first),
                                                 std::min(m_paintedDays->last, days->last)};
    }
    QRgb borderOf = 0;
    QColor border = QColor::fromRgb(borderOf).darker(135);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int top = px(RowHeight * row + CellTopOffset - RowLineY) - kRowPx * firstRow;
        if (top > clip.bottom() || top + px(CellHeight) < clip.top())
            continue;
        for (const GridCell &cell : m_model->rowForPainting(row, days)) {
            const int left = px(cell.left) - hOffset;
            const int right = px(cell.left + cell.width) - hOffset;
            // The right edge is the first pixel after the cell, the left edge its first own pixel,
            // hence the different comparisons.
            if (right <= clip.left() || left > clip.right())
                continue;
            const QRect rect(left, top, right - left, px(CellHeight));
            const QColor background = QColor::fromRgb(cell.background);
            // Cells with the same background often follow one another, so the darker border colour
            // is worked out only when the background changes.
            if (cell.background != borderOf) {
                borderOf = cell.background;
                border = background.darker(135);
            }
            // Two fills draw the framed cell faster than an outlined rectangle.
            painter.fillRect(rect, border);
            painter.fillRect(rect.adjusted(1, 1, -1, -1), background);
            // A programme that began before the left edge keeps its title in view.
            const int textLeft = std::max(left, 0) + kTextInset;
            // For a cell from -60 to 200 px the text starts at 3 and has 194 px. Scrolling changes
            // that width and asks for a new caption, for which the stored title widths save most
            // of the measuring.
            const Caption *text = caption(captions, cell.caption, right - textLeft - kTextInset);
            if (!text->first.text().isEmpty()) {
                const QColor ink = QColor::fromRgb(cell.text);
                const QPointF at(textLeft, top + 2);
                const QPointF next(0, lineStep);
                // Light text on the light genre colours reads better with a soft shadow.
                if (ink.lightness() > background.lightness()) {
                    // The shadow goes first, one pixel right and down, so that the text itself
                    // lies over it.
                    painter.setPen(background.darker(230));
                    painter.drawStaticText(at + QPointF(1, 1), text->first);
                    painter.drawStaticText(at + next + QPointF(1, 1), text->second);
                }
                painter.setPen(ink);
                painter.drawStaticText(at, text->first);
                painter.drawStaticText(at + next, text->second);
            }
            // Star and link share one place; with both set, the link is drawn over the star.
            const QPoint icon(px(cell.left + IconDx) - hOffset,
                              px(cell.top() + IconDy - RowLineY) - kRowPx * firstRow);
            if (cell.star)
                painter.drawPixmap(icon, star);
            if (cell.link)
                painter.drawPixmap(icon, link);
        }
    }
}

void DayGridArea::paintHeader(QPainter &painter, const QRect &clip)
{
    painter.fillRect(clip, kBackground);
    paintSlotLines(painter, m_header->height(), 0);
    painter.setFont(m_headerFont);
    painter.setPen(kHeaderText);
    const int slotTotal = m_model ? m_model->slotCount() : 0;
    const int h = timeScroll();
    // Starts one slot before the first in view, as the end of its label may reach past the left
    // edge.
    for (int k = std::max(0, h - 1); k < slotTotal; ++k) {
        const int x = px(HeaderLabelX) + kSlotPx * (k - h);
        if (x > m_header->width())
            break;
        painter.drawText(QRect(x, px(HeaderLabelY), px(HeaderLabelWidth), px(HeaderLabelHeight)),
                         Qt::AlignLeft | Qt::AlignVCenter, headerText(k));
    }
    paintNowLine(painter, m_header->height());
}

void DayGridArea::paintColumn(QPainter &painter, const QRect &clip)
{
    painter.fillRect(clip, kBackground);
    const int width = m_column->width();
    painter.fillRect(width - 2, 0, 2, m_column->height(), kNavy);
    if (!m_model)
        return;
    painter.save();
    // Keeps the rows out of the corner beside the header. The restore() at the end lifts this clip
    // again.
    painter.setClipRect(0, headerHeight(), width, m_column->height() - headerHeight());
    QFont nameFont = m_boxFont;
    nameFont.setBold(false);
    nameFont.setPointSizeF(7);
    for (int row = rowScroll(); row < m_model->rowCount(); ++row) {
        const QRect logoBox = channelBoxRect(row);
        if (logoBox.top() > m_column->height())
            break;
        const GridChannel &channel = m_model->channels()[row];
        const int top = logoBox.top();
        const int height = logoBox.height();
        painter.setFont(m_boxFont);
        if (!channel.badge.isEmpty()) {
            const QRect badge(px(BadgeX), top, px(BadgeWidth), height);
            painter.fillRect(badge, kBadge);
            painter.setPen(Qt::white);
            drawStacked(painter, badge, channel.badge);
        }
        const QRect number(px(NumberX), top, px(NumberWidth), height);
        painter.fillRect(number, QColor::fromRgb(channel.numberBackground));
        painter.setPen(QColor::fromRgb(channel.numberText));
        drawStacked(painter, number, channel.number);

        painter.fillRect(logoBox, Qt::white);
        // A channel marked for a logo whose image is null keeps a blank white box; only an
        // unmarked one shows its name.
        if (channel.logoBox) {
            if (!channel.logo.isNull()) {
                // The logo keeps its own size and is centred in the box by matching the two
                // centres.
                const QRect target(QPoint(), channel.logo.size());
                painter.drawImage(target.translated(logoBox.center() - target.center()),
                                  channel.logo);
            }
        } else {
            painter.setPen(QColor(128, 128, 128));
            // An outline drawn with a one-pixel pen extends one pixel beyond the rectangle's width
            // and height, so both are reduced to stay inside the box.
            painter.drawRect(logoBox.adjusted(0, 0, -1, -1));
            painter.setFont(nameFont);
            painter.setPen(Qt::black);
            painter.drawText(logoBox.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap,
                             channel.name);
        }
    }
    painter.restore();
}
