#include "app/CatalogueFiles.h"

#include "app/FileLists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

/** System folders that hold no user files, though a volume may be mounted there. */
bool systemFolder(const QString &root)
{
    for (const char *prefix : {"/proc", "/sys", "/dev", "/boot", "/snap", "/var/lib"}) {
        const QString p = QString::fromLatin1(prefix);
        if (root == p || root.startsWith(p + u'/'))
            return true;
    }
    return root.startsWith(QStringLiteral("/run/"))
           && !root.startsWith(QStringLiteral("/run/media/"));
}

/** The endings of a catalogue: the SQLite ones and the old catalogues' ".mdb". */
const QStringList &suffixes()
{
    static const QStringList list{QStringLiteral(".mdb"), QStringLiteral(".db"),
                                  QStringLiteral(".sqlite"), QStringLiteral(".cfg")};
    return list;
}

} // namespace

namespace CatalogueFiles {

bool matches(const QString &fileName)
{
    return FileLists::hasSuffix(fileName, suffixes());
}

QStringList list(const QString &folder)
{
    return FileLists::inFolder(folder, suffixes());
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
