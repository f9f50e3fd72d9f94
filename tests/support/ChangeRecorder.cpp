/*
 * Turns the signals of the one ListingsChanges instance into lines of text, appended to `changes`
 * in the order they arrive, so that a test can compare a whole run of announcements at once.
 */
#include "ChangeRecorder.h"

#include "app/ListingsChanges.h"

ChangeRecorder::ChangeRecorder()
{
    ListingsChanges *source = ListingsChanges::instance();
    // The recorder is the context of each connection, so Qt cuts them when it is destroyed.
    connect(source, &ListingsChanges::marksChanged, this, [this](const ProgrammeKey &key) {
        changes << QStringLiteral("marks %1 %2 %3").arg(key.data, key.palinsesto, key.numerazione);
    });
    connect(source, &ListingsChanges::favouriteAdded, this,
            [this](const QString &title) { changes << QStringLiteral("favourite+ ") + title; });
    connect(source, &ListingsChanges::favouriteRemoved, this,
            [this](const QString &title) { changes << QStringLiteral("favourite- ") + title; });
    connect(source, &ListingsChanges::listingsReplaced, this,
            [this] { changes << QStringLiteral("listings"); });
    connect(source, &ListingsChanges::channelsChanged, this,
            [this] { changes << QStringLiteral("channels"); });
}
