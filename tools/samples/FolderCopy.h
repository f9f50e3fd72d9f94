#pragma once

#include <QString>

namespace FolderCopy {

/** Copies the staged program folder `from` into `to` for a picture tool to write in, so the
 *  build's own folder stays as it is: every folder and file but the executables (start pages,
 *  whose names end in ".htm", are copied whatever their mode). */
bool copyProgramFolder(const QString &from, const QString &to);

} // namespace FolderCopy
