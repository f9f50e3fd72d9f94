/*
 * Builds a program folder in a temporary directory, points the program's process-wide state at it,
 * and resets that state at the end. The constructor sets m_valid last, so any early return leaves
 * isValid() false. Because the state is shared by the whole process, two of these must not be
 * alive at once.
 */
#include "TestProgramFolder.h"

#include "app/DatabaseRefusals.h"
#include "app/Global.h"
#include "app/Schema.h"
#include "platform/AppPaths.h"
#include "platform/ProcessEnd.h"
#include "platform/UserSettings.h"
#include "platform/ui/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TestProgramFolder::TestProgramFolder(Rows rows)
{
    if (!m_dir.isValid())
        return;
    Global::reset();
    ProcessEnd::reset();
    DatabaseRefusals::clear();
    if (!AppPaths::createProgramFolders(m_dir.path()))
        return;
    QDir(m_dir.path()).mkpath(QStringLiteral("settings"));
    UserSettings::setStorageFolder(m_dir.filePath(QStringLiteral("settings")));
    for (DbFile file : {DbFile::Programmi, DbFile::Palinsesti, DbFile::Preferiti, DbFile::Monitor,
                        DbFile::Config, DbFile::Config2}) {
        DbError error;
        const QString path = m_dir.filePath(QStringLiteral("database/") + Database::fileName(file));
        if (!Schema::create(file, path, rows == ShippedRows, &error)) {
            qWarning("TestProgramFolder: %s", qPrintable(error.text()));
            return;
        }
    }
    Global::setPaths(m_dir.path());
    m_valid = true;
}

TestProgramFolder::~TestProgramFolder()
{
    // Windows go before the databases they may use, and the databases are closed before m_dir,
    // destroyed after this body, deletes their files.
    WindowRegistry::unloadAll();
    Database::closeAll();
    DatabaseRefusals::clear();
    Global::reset();
    ProcessEnd::reset();
    AppPaths::setProgramFolder(QString());
}

QString TestProgramFolder::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

bool TestProgramFolder::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure; empty bytes compare 0 with 0 and leave an empty file.
    return f.write(bytes) == bytes.size();
}

QSqlDatabase TestProgramFolder::db(DbFile file) const
{
    DbError error;
    // On failure the caller gets a default-constructed, invalid QSqlDatabase and the reason is in
    // the log.
    const auto db = Database::open(file, &error);
    if (!db)
        qWarning("TestProgramFolder::db: %s", qPrintable(error.text()));
    return db.value_or(QSqlDatabase());
}
