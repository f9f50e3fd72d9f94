#include "daygrid/GridModel.h"

#include "app/DayKey.h"

#include <algorithm>

using namespace GridGeometry;

GridModel::GridModel(const QDate &firstDay, int dayCount)
    : m_firstDay(firstDay)
    , m_dayCount(dayCount)
{}

std::pair<int, int> GridModel::rowCells(int row) const
{
    if (row < 0 || row + 1 >= int(m_rowStart.size()))
        return {0, 0};
    return {m_rowStart[row], m_rowStart[row + 1]};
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
    const GridCell &c = m_cells[cell];
    return {QString::number(c.data), c.palinsesto, c.numerazione};
}

bool GridModel::CREA_IMMAGINE1(int cell)
{
    if (cell < 0 || cell >= cellCount() || m_cells[cell].star)
        return false;
    m_cells[cell].star = true;
    return true;
}

bool GridModel::SPEGNI_IMMAGINE1(int cell)
{
    if (cell < 0 || cell >= cellCount() || !m_cells[cell].star)
        return false;
    m_cells[cell].star = false;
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
    m_channels.push_back(std::move(channel));
}

void GridModel::finish()
{
    m_rowStart.assign(m_channels.size() + 1, 0);
    int cell = 0;
    for (int row = 0; row <= rowCount(); ++row) {
        while (cell < cellCount() && m_cells[cell].row < row)
            ++cell;
        m_rowStart[row] = cell;
    }
    m_rowStart[rowCount()] = cellCount();
}

GridModel::ChannelPlacer::ChannelPlacer(GridModel &model, int row, bool colore)
    : m_model(model)
    , m_row(row)
    , m_colore(colore)
{
    Q_ASSERT(model.m_cells.empty() || model.m_cells.back().row <= row);
}

void GridModel::ChannelPlacer::beginDay(int dayIndex)
{
    m_dayIndex = dayIndex;
    m_dayKey = DayKey::of(m_model.m_firstDay.addDays(dayIndex));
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
    if (!m_model.m_cells.empty() && m_model.m_cells.back().palinsesto == cell.palinsesto)
        cell.palinsesto = m_model.m_cells.back().palinsesto;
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

    m_model.m_cells.push_back(std::move(cell));
    return !programme.oraNull && !programme.titoloNull;
}
