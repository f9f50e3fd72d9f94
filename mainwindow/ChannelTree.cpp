#include "mainwindow/ChannelTree.h"

namespace ChannelTree {

QString categoryImage(qint32 antenna)
{
    switch (antenna) {
    case 1:
        return QStringLiteral("parabola");
    case 2:
        return QStringLiteral("televisione2");
    case 3:
        return QStringLiteral("televisione");
    case 4:
        return QStringLiteral("sport");
    case 5:
        return QStringLiteral("ragazzi");
    case 6:
        return QStringLiteral("locali");
    case 7:
        return QStringLiteral("radio");
    default:
        return {};
    }
}

std::vector<Node> channelNodes(const std::vector<ChannelRow> &rows, qint16 filter)
{
    std::vector<Node> nodes;
    for (const ChannelRow &row : rows) {
        if (!row.ANTENNA)
            continue;
        qint32 antenna = *row.ANTENNA;
        if (filter != 0 && antenna != filter)
            continue;
        if (filter == 0 && (antenna > 7 || antenna == 0))
            antenna = 1;
        const QString image = categoryImage(antenna);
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
