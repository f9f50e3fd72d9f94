#include "daygrid/GridModel.h"

#include "app/DayKey.h"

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

std::span<const GridCell> GridModel::rowForPainting(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_whole) {
        const auto [first, end] = rowCells(row);
        return {m_cells.data() + first, size_t(end - first)};
    }
    loadRow(row);
    return m_rows[size_t(row)];
}

bool GridModel::isComplete() const
{
    return m_whole && !m_finishChannels;
}

void GridModel::loadRow(int row) const
{
    if (m_rowLoaded[size_t(row)] || !m_loadRow)
        return;
    // The loader places the row's cells through a ChannelPlacer, which marks the row loaded.
    m_loadRow(const_cast<GridModel &>(*this), row);
    m_rowLoaded[size_t(row)] = true;
}

void GridModel::takeLogos() const
{
    if (const ChannelFinisher finish = std::exchange(m_finishChannels, {}))
        finish(m_channels);
}

void GridModel::complete() const
{
    takeLogos();
    if (m_whole)
        return;
    for (int row = 0; row < rowCount(); ++row)
        loadRow(row);
    m_loadRow = {};
    // Build order: row by row.
    size_t total = 0;
    for (const std::vector<GridCell> &row : m_rows)
        total += row.size();
    m_cells.clear();
    m_cells.reserve(total);
    m_rowStart.assign(m_channels.size() + 1, 0);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        m_rowStart[row] = int(m_cells.size());
        std::move(m_rows[row].begin(), m_rows[row].end(), std::back_inserter(m_cells));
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
    if (fromFirstCell < 0 || fromFirstCell % RowHeight >= CellHeight)
        return -1;
    const auto [first, end] = rowCells(fromFirstCell / RowHeight);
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
    if (cell < 0 || cell >= cellCount())
        return {};
    const GridCell &c = m_cells[size_t(cell)];
    return {QString::number(c.data), c.palinsesto, c.numerazione};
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
        const bool shown = marked.contains(key(i)) ? CREA_IMMAGINE1(i) : SPEGNI_IMMAGINE1(i);
        changed = changed || shown;
    }
    return changed;
}

void GridModel::addChannel(GridChannel channel)
{
    Q_ASSERT(!m_whole);
    m_channels.push_back(std::move(channel));
    m_rows.emplace_back();
    m_rowLoaded.push_back(false);
}

void GridModel::finishChannelsOnDemand(ChannelFinisher finisher)
{
    m_finishChannels = std::move(finisher);
}

void GridModel::finish()
{
    m_loadRow = {};
    complete();
}

void GridModel::loadRowsOnDemand(RowLoader loader)
{
    m_loadRow = std::move(loader);
}

GridModel::ChannelPlacer::ChannelPlacer(GridModel &model, int row, bool colore)
    : m_cells(model.m_rows[size_t(row)])
    , m_row(row)
    , m_colore(colore)
    , m_firstDay(model.m_firstDay)
{
    Q_ASSERT(!model.m_whole && !model.m_rowLoaded[size_t(row)]);
    model.m_rowLoaded[size_t(row)] = true;
}

void GridModel::ChannelPlacer::beginDay(int dayIndex)
{
    m_dayIndex = dayIndex;
    m_dayKey = DayKey::of(m_firstDay.addDays(dayIndex));
    m_firstOfDay = true;
}

bool GridModel::ChannelPlacer::add(const ProgrammeRow &programme)
{
    GridCell cell;
    cell.row = m_row;
    cell.data = m_dayKey;
    cell.caption = programme.titolo;
    cell.palinsesto = programme.palinsesto;
    // Every cell of a channel names the same channel: share one string.
    if (!m_cells.empty() && m_cells.back().palinsesto == cell.palinsesto)
        cell.palinsesto = m_cells.back().palinsesto;
    cell.numerazione = programme.numerazione;
    auto colours = m_colours.constFind(programme.type);
    if (colours == m_colours.cend())
        colours = m_colours.insert(programme.type, genreColours(programme.type, m_colore));
    cell.background = colours->background;
    cell.text = colours->text;

    // A listing day runs past midnight: after its first programme, one that would start long
    // before the previous one ends belongs to the next morning.
    const StartTime start = parseStartTime(programme.ora);
    int left = startLeft(start, m_dayIndex);
    if (!m_firstOfDay && belongsAfterMidnight(m_previousRight, left))
        left = nextDayLeft(start, m_dayIndex);
    cell.left = left;

    const std::optional<int> computed = computedWidth(programme.durata);
    if (computed)
        m_lastComputedWidth = *computed;
    cell.width = displayWidth(computed);
    // The rule counts with the computed width, also where the cell is drawn wider.
    m_previousRight = left + m_lastComputedWidth;
    m_firstOfDay = false;

    cell.star = programme.marked;
    cell.link = programme.link;

    m_cells.push_back(std::move(cell));
    return !programme.oraNull && !programme.titoloNull;
}
