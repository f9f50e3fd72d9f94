/*
 * Holds a channel grid whose cells are loaded in stages. While the build is unfinished, each row
 * keeps its own cell list in m_rows, and painting can ask for one row or a few of its days. A
 * reader of m_cells goes through complete(), which runs the row loader for whatever is left, joins
 * the lists in row order and sets m_whole. The loader writes back through a ChannelPlacer, which
 * can fill a row in two goes and still give the cells of a single pass. Channels must be added
 * before their rows are placed.
 */
#include "daygrid/GridModel.h"

#include "app/DayKey.h"
#include "app/ShownText.h"

#include <algorithm>
#include <iterator>

using namespace GridGeometry;

GridModel::GridModel(const QDate &firstDay, int dayCount)
    : m_firstDay(firstDay)
    , m_dayCount(dayCount)
{}

const std::vector<GridChannel> &GridModel::channels() const
{
    takeLogos();
    return m_channels;
}

const std::vector<GridCell> &GridModel::cells() const
{
    complete();
    return m_cells;
}

std::pair<int, int> GridModel::rowCells(int row) const
{
    complete();
    if (row < 0 || row + 1 >= int(m_rowStart.size()))
        return {0, 0};
    return {m_rowStart[row], m_rowStart[row + 1]};
}

// The span points into the model's own storage, so it holds only until the row gets more cells or
// complete() joins the rows.
std::span<const GridCell> GridModel::rowForPainting(int row, std::optional<DaySpan> days) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_whole) {
        const auto [first, end] = rowCells(row);
        return {m_cells.data() + first, size_t(end - first)};
    }
    loadRow(row, days.value_or(allDays()));
    return m_rows[size_t(row)].cells;
}

bool GridModel::isComplete() const
{
    return m_whole && !m_finishChannels;
}

void GridModel::loadRow(int row, DaySpan days) const
{
    // A row already placed for other days passes this test and is asked for again; the placer then
    // takes every remaining day, whatever `days` says.
    const PlacedRow &placed = m_rows[size_t(row)];
    if (placed.whole || placed.days.covers(days) || !m_loadRow)
        return;
    // The loader places the row's cells through a ChannelPlacer, which notes what it placed.
    m_loadRow(const_cast<GridModel &>(*this), row, days);
}

void GridModel::takeLogos() const
{
    // Emptying the member before the call makes the finisher run once, even if it reads the
    // channels itself.
    if (const ChannelFinisher finish = std::exchange(m_finishChannels, {}))
        finish(m_channels);
}

void GridModel::complete() const
{
    takeLogos();
    if (m_whole)
        return;
    // A loader must not read cells() or cellCount() here: m_whole is still false, so complete()
    // would start again inside itself.
    for (int row = 0; row < rowCount(); ++row)
        loadRow(row, allDays());
    m_loadRow = {};
    // Build order: row by row.
    size_t total = 0;
    for (const PlacedRow &row : m_rows)
        total += row.cells.size();
    m_cells.clear();
    m_cells.reserve(total);
    // One entry more than there are rows, so that a row's end is the next row's start: rows of 3,
    // 0 and 2 cells give 0, 3, 3, 5.
    m_rowStart.assign(m_channels.size() + 1, 0);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        m_rowStart[row] = int(m_cells.size());
        std::move(m_rows[row].cells.begin(), m_rows[row].cells.end(), std::back_inserter(m_cells));
    }
    m_rowStart[m_channels.size()] = int(m_cells.size());
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_whole = true;
}

int GridModel::slotCount() const
{
    return GridGeometry::slotCount(m_dayCount);
}

int GridModel::cellAt(const QPoint &point) const
{
    const int fromFirstCell = point.y() - CellTopOffset;
    // The sign is tested first because a negative remainder would pass the second test. That one
    // rejects the gap below a cell.
    if (fromFirstCell < 0 || fromFirstCell % RowHeight >= CellHeight)
        return -1;
    const auto [first, end] = rowCells(fromFirstCell / RowHeight);
    // Backwards, since a later cell is drawn over an earlier one; the left edge belongs to the
    // cell, the right edge does not.
    for (int i = end - 1; i >= first; --i) {
        const GridCell &cell = m_cells[i];
        if (point.x() >= cell.left && point.x() < cell.left + cell.width)
            return i;
    }
    return -1;
}

int GridModel::channelBoxAt(const QPoint &point) const
{
    const int fromFirstBox = point.y() - RowLineY - ChannelBoxDy;
    if (fromFirstBox < 0 || fromFirstBox % RowHeight >= ChannelBoxHeight)
        return -1;
    if (point.x() < LogoX || point.x() >= LogoX + LogoWidth)
        return -1;
    const int row = fromFirstBox / RowHeight;
    return row < rowCount() ? row : -1;
}

ProgrammeKey GridModel::key(int cell) const
{
    // cellCount() completes the grid, which is what makes the direct use of m_cells below valid.
    if (cell < 0 || cell >= cellCount())
        return {};
    const GridCell &c = m_cells[size_t(cell)];
    return {QString::number(c.data), c.palinsesto, c.numerazione};
}

int GridModel::cellOf(const ProgrammeKey &key) const
{
    const std::vector<GridCell> &all = cells();
    const auto found = std::find_if(all.begin(), all.end(), [&key](const GridCell &c) {
        return QString::number(c.data) == key.data && c.numerazione == key.numerazione
               && c.palinsesto.compare(key.palinsesto, Qt::CaseInsensitive) == 0;
    });
    return found == all.end() ? -1 : int(found - all.begin());
}

GridCell *GridModel::cell(int index)
{
    return index >= 0 && index < cellCount() ? &m_cells[size_t(index)] : nullptr;
}

bool GridModel::CREA_IMMAGINE1(int index)
{
    GridCell *c = cell(index);
    if (!c || c->star)
        return false;
    c->star = true;
    return true;
}

bool GridModel::SPEGNI_IMMAGINE1(int index)
{
    GridCell *c = cell(index);
    if (!c || !c->star)
        return false;
    c->star = false;
    return true;
}

bool GridModel::setStars(const QSet<ProgrammeKey> &marked)
{
    bool changed = false;
    for (int i = 0; i < cellCount(); ++i) {
        // The star is switched before `changed` is consulted, so an earlier change never skips a
        // later cell.
        const bool shown = marked.contains(key(i)) ? CREA_IMMAGINE1(i) : SPEGNI_IMMAGINE1(i);
        changed = changed || shown;
    }
    return changed;
}

void GridModel::addChannel(GridChannel channel)
{
    Q_ASSERT(!m_whole);
    m_channels.push_back(std::move(channel));
    // m_rows grows in step with m_channels, and may move in memory: no ChannelPlacer may be alive,
    // as it holds a reference to its row.
    m_rows.emplace_back();
}

void GridModel::finishChannelsOnDemand(ChannelFinisher finisher)
{
    m_finishChannels = std::move(finisher);
}

void GridModel::finish()
{
    // Without a loader, complete() takes each row as it stands, so rows that received no cells
    // stay empty.
    m_loadRow = {};
    complete();
}

void GridModel::loadRowsOnDemand(RowLoader loader)
{
    m_loadRow = std::move(loader);
}

GridModel::ChannelPlacer::ChannelPlacer(GridModel &model, int row, bool colore,
                                        std::optional<DaySpan> days)
    : m_rowState(model.m_rows[size_t(row)])
    , m_cells(&m_rowState.cells)
    , m_row(row)
    , m_colore(colore)
    , m_firstDay(model.m_firstDay)
{
    Q_ASSERT(!model.m_whole && !m_rowState.whole);
    const DaySpan all = model.allDays();
    if (m_rowState.days.isEmpty()) {
        // A first go: straight into the row. Before its first day the carried width is unknown.
        m_days = days.value_or(all);
        m_carryKnown = m_days.first <= 0;
        // Noted before any cell arrives, so days without programmes count as placed too.
        m_rowState.days = m_days;
        m_rowState.whole = m_days.covers(all);
        m_rowState.carryKnown = m_carryKnown;
    } else {
        // A second go: every other day, from the first, into a list of its own.
        m_days = all;
        m_before = m_rowState.days;
        m_cells = &m_later;
    }
}

GridModel::ChannelPlacer::~ChannelPlacer()
{
    if (m_before.isEmpty() || m_abandoned)
        return;
    // The days before the first go's, then its days, then the days after them.
    std::vector<GridCell> &cells = m_rowState.cells;
    // With days 2 and 3 placed first out of 0 to 6, m_later holds days 0, 1, 4, 5, 6 and
    // m_afterBefore is the count of cells in days 0 and 1. If no day after the first go was begun,
    // everything goes in front.
    const size_t after = m_passedBefore ? m_afterBefore : m_later.size();
    cells.insert(cells.begin(), std::make_move_iterator(m_later.begin()),
                 std::make_move_iterator(m_later.begin() + std::ptrdiff_t(after)));
    cells.insert(cells.end(), std::make_move_iterator(m_later.begin() + std::ptrdiff_t(after)),
                 std::make_move_iterator(m_later.end()));
    m_rowState.days = m_days;
    m_rowState.whole = true;
    m_rowState.carry = m_walk.carriedLength();
    m_rowState.carryKnown = true;
}

bool GridModel::ChannelPlacer::places(int dayIndex) const
{
    return m_days.contains(dayIndex) && !m_before.contains(dayIndex);
}

void GridModel::ChannelPlacer::setCarryIn(int width)
{
    Q_ASSERT(m_before.isEmpty() && m_cells->empty());
    m_walk.setCarriedLength(width);
    m_carryKnown = true;
    // Stored in the row as well, so that a second go finds the width even if this go adds no cell.
    m_rowState.carry = width;
    m_rowState.carryKnown = true;
}

void GridModel::ChannelPlacer::abandon()
{
    m_abandoned = true;
    // With its days empty again, the row's next placer is a first go. An abandoned second go only
    // drops m_later and leaves the row's cells alone.
    if (m_before.isEmpty())
        m_rowState = PlacedRow{};
}

void GridModel::ChannelPlacer::beginDay(int dayIndex)
{
    Q_ASSERT(places(dayIndex));
    if (!m_before.isEmpty() && !m_passedBefore && dayIndex > m_before.last) {
        // Past the first go's days: the width they carry on, unless none of them computed one
        // and the days before them (just placed) carry straight through.
        m_passedBefore = true;
        m_afterBefore = m_later.size();
        // If days 2 and 3 ended with a computed width of 120, a missing duration on day 4 takes
        // 120, not the width left from day 1.
        if (m_rowState.carryKnown)
            m_walk.setCarriedLength(m_rowState.carry);
    }
    m_dayIndex = dayIndex;
    m_dayKey = DayKey::of(m_firstDay.addDays(dayIndex));
    m_firstOfDay = true;
    m_walk.beginDay();
}

bool GridModel::ChannelPlacer::add(const ProgrammeRow &programme)
{
    GridCell cell;
    cell.row = m_row;
    cell.data = m_dayKey;
    cell.caption = ShownText::of(programme.titolo);
    cell.palinsesto = programme.palinsesto;
    // Every cell of a channel names the same channel: share one string.
    if (!m_cells->empty() && m_cells->back().palinsesto == cell.palinsesto)
        cell.palinsesto = m_cells->back().palinsesto;
    cell.numerazione = programme.numerazione;
    // Colours are worked out once per type for each placer, then reused.
    auto colours = m_colours.constFind(programme.type);
    if (colours == m_colours.cend())
        colours = m_colours.insert(programme.type, genreColours(programme.type, m_colore));
    cell.background = colours->background;
    cell.text = colours->text;

    // A listing day runs past midnight: the listings' rule says which programmes belong to the
    // next morning. It counts with the computed width, also where the cell is drawn wider.
    const StartTime start = parseStartTime(programme.ora);
    // The walk needs the previous cell's length to place this one. In a go starting at day 3, a
    // first programme without duration leaves that length unknown, so a second one on the same day
    // sets the flag; a first programme of the next day does not.
    if (!m_firstOfDay && !m_previousRightKnown)
        m_dependsOnEarlierDays = true;
    const std::optional<int> computed = computedWidth(programme.durata);
    const bool nextDay = m_walk.next(start, computed);
    // Only the position moves to the next day; cell.data keeps the listing day, so the programme's
    // key still matches.
    cell.left = startLeft(start, nextDay ? m_dayIndex + 1 : m_dayIndex);
    // From the first computed width on, the carried length no longer depends on unread days.
    if (computed)
        m_carryKnown = true;
    cell.width = displayWidth(computed);
    m_previousRightKnown = m_carryKnown;
    m_firstOfDay = false;
    // Only a first go records its carry as it proceeds; a second go must leave the stored one
    // intact until beginDay() has used it.
    if (m_before.isEmpty()) {
        m_rowState.carry = m_walk.carriedLength();
        m_rowState.carryKnown = m_carryKnown;
    }

    cell.star = programme.marked;
    cell.link = programme.link;

    m_cells->push_back(std::move(cell));
    return !programme.oraNull && !programme.titoloNull;
}
