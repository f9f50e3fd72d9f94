#pragma once

#include "app/Database.h"
#include "app/Tables.h"

#include <QString>

#include <vector>

/**
 * What the main window's channel tree holds: the root "Palinsesti Disponibili" and one node per
 * chosen channel that passes the category filter, in the user's order, each with the picture of
 * its category.
 */
namespace ChannelTree {

inline constexpr char16_t RootKey[] = u"R";
inline constexpr char16_t RootText[] = u"Palinsesti Disponibili";
inline constexpr char16_t RootImage[] = u"root1";

struct Node
{
    QString key;   ///< the channel name (the root's key is RootKey)
    QString text;  ///< the channel name
    QString image; ///< key of the category picture

    bool operator==(const Node &) const = default;
};

/**
 * The channel nodes for `filter` (0 = every category, 1..7 = one category) over `rows` in their
 * order. With the filter at 0 a category above 7 or equal to 0 counts as 1 (satellite); a channel
 * without a category, or with a negative one, gets no node.
 */
std::vector<Node> channelNodes(const std::vector<ChannelRow> &rows, qint16 filter);

/** Reads the active, shown channels and returns their nodes; false (and `error`) when the channel
 *  file cannot be read. */
bool load(qint16 filter, std::vector<Node> *nodes, DbError *error);

} // namespace ChannelTree
