#pragma once

#include "app/Database.h"

#include <QStringList>

#include <functional>

/**
 * Marks favourites across the listings: every programme whose title matches one of the favourite
 * patterns (the old engine's LIKE, see JetPattern) gets Marked "1". One pass over Programmi: each
 * title is case-folded once and tested against every pattern (a pattern with a run of plain
 * characters is tried only on titles that hold that run), and the rows found are marked by rowid,
 * all in one transaction. Programmes already marked are left as they are. It touches only the
 * connection it is given, so a worker thread can run it on its own connection.
 */
namespace FavouriteMarking {

/** Called with 0, 1, ... up to `steps` - 1, each once and in order, as the pass covers each
 *  `steps`-th part of the listings. */
using Progress = std::function<void(int step)>;

/**
 * Marks the programmes of `programmi` whose title matches any of `patterns`. `marked` (when
 * given) receives the number of programmes marked. False (and `error`) when the listings cannot
 * be read or written; then nothing is marked.
 */
bool markAll(const QSqlDatabase &programmi, const QStringList &patterns, int *marked,
             DbError *error, int steps = 0, const Progress &progress = {});

} // namespace FavouriteMarking
