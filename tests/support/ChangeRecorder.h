#pragma once

#include <QObject>
#include <QStringList>

/**
 * Records what ListingsChanges announces while it lives, as readable lines: "marks <day>
 * <channel> <position>", "favourite+ <title>", "favourite- <title>", "listings", "channels".
 */
class ChangeRecorder : public QObject
{
public:
    ChangeRecorder();

    QStringList changes;
};
