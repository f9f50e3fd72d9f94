#pragma once

#include <QString>
#include <QStringList>

/**
 * What the Reelkeeper catalogue picker lists: the places to start from, and in a folder the
 * files that can be a catalogue (an SQLite file; the old catalogues were ".mdb").
 */
namespace CatalogueFiles {

/** True for a file name ending in ".mdb", ".db", ".sqlite" or ".cfg", in any letter case. */
bool matches(const QString &fileName);

/** The matching files of `folder` (not folders), sorted without regard to case. */
QStringList list(const QString &folder);

/** The full path of `fileName` in `folder`, with one separator between them also when the
 *  folder already ends with one (a root folder). */
QString join(const QString &folder, const QString &fileName);

/** The starting points of the drive list: the home folder, the root folder and every mounted
 *  volume that holds files (no pseudo file systems), each once. */
QStringList places();

/** Where the picker opens: the folder of `current` when it is a full path whose folder exists,
 *  else the home folder. */
QString startFolder(const QString &current);

} // namespace CatalogueFiles
