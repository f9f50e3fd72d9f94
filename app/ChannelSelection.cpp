#include "app/ChannelSelection.h"

#include "app/ChannelCode.h"
#include "app/ListingsChanges.h"
#include "app/Tables.h"

bool ChannelSelection::load(DbError *error)
{
    m_channels.clear();
    m_selected = -1;
    m_modified = false;
    std::vector<ChannelRow> rows;
    if (!TelevisioniTable::visible(&rows, error))
        return false;
    for (const ChannelRow &row : rows) {
        const QString image
            = row.ANTENNA ? TelevisioniTable::categoryImage(*row.ANTENNA) : QString();
        if (!image.isEmpty())
            m_channels.push_back({row.NomeTV, image, row.Attivo});
    }
    select(0);
    return true;
}

void ChannelSelection::select(int index)
{
    m_selected = index >= 0 && index < count() ? index : -1;
}

void ChannelSelection::click(int index)
{
    select(index);
    m_modified = true;
}

void ChannelSelection::setActive(int index, bool active)
{
    if (index < 0 || index >= count() || m_channels[size_t(index)].active == active)
        return;
    m_channels[size_t(index)].active = active;
    // A box ticked or cleared, by mouse or by key, is a change the close question asks about.
    m_modified = true;
}

void ChannelSelection::setAllActive(bool active)
{
    m_modified = true;
    for (ChannelChoice &channel : m_channels)
        channel.active = active;
}

ChannelSelection::Move ChannelSelection::moveUp()
{
    // An empty list has no first channel to stay where it is: refused as the first one is.
    if (m_channels.empty() || m_selected == 0)
        return Move::AlreadyFirst;
    if (m_selected < 0)
        return Move::NoSelection;
    return swapWithNeighbour(m_selected - 1);
}

ChannelSelection::Move ChannelSelection::moveDown()
{
    if (m_channels.empty() || m_selected == count() - 1)
        return Move::AlreadyLast;
    if (m_selected < 0)
        return Move::NoSelection;
    return swapWithNeighbour(m_selected + 1);
}

ChannelSelection::Move ChannelSelection::swapWithNeighbour(int neighbour)
{
    // Only a move that happens is a change; a refused one leaves the mark as it was.
    m_modified = true;
    std::swap(m_channels[size_t(m_selected)], m_channels[size_t(neighbour)]);
    m_selected = neighbour;
    return Move::Moved;
}

bool ChannelSelection::apply(DbError *error)
{
    m_modified = false;
    const auto db = Database::open(DbFile::Palinsesti, error);
    const bool written
        = db && inTransaction(*db, error, [&] {
              DbError prepared;
              QSqlQuery update = Database::prepare(
                  *db,
                  QStringLiteral(
                      "UPDATE Televisioni SET [Attivo] = ?, [Posizione] = ? WHERE [NomeTV] = ?"),
                  &prepared);
              if (prepared.isError()) {
                  if (error)
                      *error = prepared;
                  return false;
              }
              for (int i = 0; i < count(); ++i) {
                  const ChannelChoice &channel = m_channels[size_t(i)];
                  update.bindValue(0, channel.active ? 1 : 0);
                  update.bindValue(1, i + 1);
                  update.bindValue(2, channel.name);
                  if (!Database::exec(update, error))
                      return false;
              }
              return true;
          });
    if (!written) {
        m_modified = true;
        return false;
    }
    // The channel tree, the grid and the next download take the new choice from the table.
    ListingsChanges::announceChannelsChanged();
    return true;
}

std::optional<ChannelDetails> ChannelSelection::details(const QString &name, DbError *error)
{
    const std::optional<ChannelRow> row = TelevisioniTable::byName(name, error);
    if (!row)
        return std::nullopt;
    return ChannelDetails{channelLogoPath(QString::number(row->IDTV)), row->Descrizione};
}
