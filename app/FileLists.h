#pragma once

#include <QString>
#include <QStringList>

/** Lists of files chosen by the end of their names, as the pickers and choosers show them. */
namespace FileLists {

/** True when `fileName` is longer than one of `suffixes` (".ini") and ends with it, in any
 *  letter case. */
bool hasSuffix(const QString &fileName, const QStringList &suffixes);

/** The files (not folders) of `folder` that have one of `suffixes`, sorted without regard to
 *  case. A missing or unreadable folder gives none. */
QStringList inFolder(const QString &folder, const QStringList &suffixes);

} // namespace FileLists
