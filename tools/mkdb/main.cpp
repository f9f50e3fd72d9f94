// Makes the database files a new installation ships: orvanel-mkdb <database folder>
#include "app/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Builds the six databases from scratch, replacing those already in the folder. It stops at the
// first failure, and the files made before it stay.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-mkdb <database folder>\n");
        return 2;
    }
    const QDir dir(args.at(1));
    // Also succeeds when the folder already exists.
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "orvanel-mkdb: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    for (DbFile file : {DbFile::Programmi, DbFile::Palinsesti, DbFile::Preferiti, DbFile::Monitor,
                        DbFile::Config, DbFile::Config2}) {
        const QString path = dir.filePath(Database::fileName(file));
        // A missing file only makes remove() return false, which is ignored. The "-wal" and "-shm"
        // companions must go too: SQLite could otherwise take an old write-ahead log as belonging
        // to the new database.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        DbError error;
        if (!Schema::create(file, path, true, &error)) {
            std::fprintf(stderr, "orvanel-mkdb: %s: %s\n", qPrintable(path),
                         qPrintable(error.text()));
            return 1;
        }
    }
    return 0;
}
