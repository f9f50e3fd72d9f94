/*
 * Walks the source tree, hidden entries included, and recreates it under the target by relative
 * path, leaving out "-shm" files and executables other than ".htm" pages. The first failed copy
 * ends the walk and leaves a partial target.
 */
#include "FolderCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace FolderCopy {

bool copyProgramFolder(const QString &fromFolder, const QString &to)
{
    const QString from = QFileInfo(fromFolder).absoluteFilePath();
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (path.endsWith(u"-shm")) {
            // The shared-memory index of an open database is rebuilt by whoever opens the copy.
            continue;
        } else if (!it.fileInfo().isExecutable() || path.endsWith(u".htm")) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QFile::copy() does not overwrite, so a file already in the target makes the whole
            // copy fail.
            if (!QFile::copy(path, target))
                return false;
        }
    }
    return true;
}

} // namespace FolderCopy
