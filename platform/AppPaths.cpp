/*
 * Turns the program's loosely spelled relative paths into real ones below one root folder. path()
 * walks the parts from that root, asking findCaseInsensitive() for the spelling on disk and, from
 * the first missing part on, canonicalFolderName() for folders. The root is read afresh on each
 * call, so setProgramFolder() affects only paths built after it.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString AppPaths::programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // applicationDirPath() needs the application object; before one exists, the current directory
    // stands in.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void AppPaths::setProgramFolder(const QString &folder)
{
    // Made absolute, so that a later change of the current directory does not move the root.
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    folderOverride() = f;
}

const QStringList &AppPaths::programFolders()
{
    static const QStringList folders = {
        QStringLiteral("database"),   QStringLiteral("languages"),
        QStringLiteral("TempDir"),    QStringLiteral("loghitv"),
        QStringLiteral("Covers"),     QStringLiteral("highlights"),
        QStringLiteral("highlights/restanti"), QStringLiteral("tv"),
        QStringLiteral("tv/restanti"), QStringLiteral("htmlcards"),
        QStringLiteral("htmlricerche"), QStringLiteral("htmlreport"),
        QStringLiteral("mytv"),       QStringLiteral("help"),
    };
    return folders;
}

QString AppPaths::canonicalFolderName(const QString &name)
{
    for (const QString &folder : programFolders()) {
        // Only the last part counts: "RESTANTI" finds "highlights/restanti" and gives "restanti".
        const QString last = folder.section(u'/', -1);
        if (last.compare(name, Qt::CaseInsensitive) == 0)
            return last;
    }
    return name;
}

QString AppPaths::findCaseInsensitive(const QString &directory, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QDir dir(directory);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString AppPaths::path(QStringView relative)
{
    QString rel = relative.toString();
    rel.replace(u'\\', u'/');
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    QString current = programFolder();
    bool onDisk = true;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString resolved;
        // Nothing can exist below a missing part, so the parts after it are not looked up.
        if (onDisk && part != u"." && part != u"..")
            resolved = findCaseInsensitive(current, part);
        if (resolved.isEmpty()) {
            onDisk = false;
            // With no such folder on disk, "\tempdir\html.txt" gives "TempDir", since a part
            // follows it, while "html.txt" stays as written.
            const bool isFolder = i + 1 < parts.size() || rel.endsWith(u'/');
            resolved = isFolder ? canonicalFolderName(part) : part;
        }
        current += u'/' + resolved;
    }
    // The split dropped the closing slash.
    if (rel.endsWith(u'/') && !current.endsWith(u'/'))
        current += u'/';
    return current;
}

bool AppPaths::createProgramFolders(const QString &root, QString *error)
{
    QDir dir(root);
    for (const QString &folder : programFolders()) {
        // mkpath() also succeeds for a folder that exists, so a repeated call does no harm.
        if (!dir.mkpath(folder)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(dir.filePath(folder));
            return false;
        }
    }
    return true;
}
