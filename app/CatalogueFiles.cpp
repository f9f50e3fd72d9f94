#include "app/CatalogueFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

/** System folders that hold no user files, though a volume may be mounted there. */
bool systemFolder(const QString &root)
{
    for (const char *prefix : {"/proc", "/sys", "/dev", "/boot", "/snap", "/var/lib"}) {
        const QString p = QString::fromLatin1(prefix);
        if (root == p || root.startsWith(p + u'/'))
            return true;
    }
    return root.startsWith(QStringLiteral("/run/")) && !root.startsWith(QStringLiteral("/run/media/"));
}

} // namespace

namespace CatalogueFiles {

bool matches(const QString &fileName)
{
    for (const char *suffix : {".mdb", ".db", ".sqlite", ".cfg"}) {
        if (fileName.endsWith(QLatin1StringView(suffix), Qt::CaseInsensitive))
            return fileName.size() > qsizetype(qstrlen(suffix));
    }
    return false;
}

QStringList list(const QString &folder)
{
    QStringList files;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : all) {
        if (matches(name))
            files << name;
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

QString join(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder + fileName;
    return folder + u'/' + fileName;
}

QStringList places()
{
    QStringList result{QDir::homePath(), QDir::rootPath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && !systemFolder(root) && !result.contains(root))
            result << root;
    }
    return result;
}

QString startFolder(const QString &current)
{
    // "1" and other relative texts mean that no catalogue was chosen.
    const QFileInfo file(current);
    if (file.isAbsolute() && file.dir().exists())
        return file.absolutePath();
    return QDir::homePath();
}

} // namespace CatalogueFiles
