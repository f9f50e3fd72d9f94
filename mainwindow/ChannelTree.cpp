/*
 * Turns the rows of the channel table into tree nodes: load reads the rows and hands them to
 * channelNodes, which applies the category filter and picks each picture.
 */
#include "mainwindow/ChannelTree.h"

namespace ChannelTree {

std::vector<Node> channelNodes(const std::vector<ChannelRow> &rows, qint16 filter)
{
    std::vector<Node> nodes;
    for (const ChannelRow &row : rows) {
        if (!row.ANTENNA)
            continue;
        qint32 antenna = *row.ANTENNA;
        if (filter != 0 && antenna != filter)
            continue;
        // Only the unfiltered tree folds categories: 9 or 0 becomes 1, while -1 stays -1.
        if (filter == 0 && (antenna > 7 || antenna == 0))
            antenna = 1;
        const QString image = TelevisioniTable::categoryImage(antenna);
        if (image.isEmpty())
            continue;
        nodes.push_back({row.NomeTV, row.NomeTV, image});
    }
    return nodes;
}

bool load(qint16 filter, std::vector<Node> *nodes, DbError *error)
{
    std::vector<ChannelRow> rows;
    if (!TelevisioniTable::activeVisible(&rows, error))
        return false;
    *nodes = channelNodes(rows, filter);
    return true;
}

} // namespace ChannelTree
