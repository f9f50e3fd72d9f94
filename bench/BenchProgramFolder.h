#pragma once

#include "app/Database.h"
#include "app/Global.h"
#include "app/Schema.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QtGlobal>
#include <QTemporaryDir>

#include <cstdio>
#include <initializer_list>

/** A program folder for a benchmark: the shipped databases and the shipped files named (from
 *  ORVANEL_DATA_DIR), with the program's paths pointing at it. */
class BenchProgramFolder
{
public:
    explicit BenchProgramFolder(std::initializer_list<const char *> dataFiles)
    {
        AppPaths::createProgramFolders(m_dir.path());
        for (DbFile file : {DbFile::Programmi, DbFile::Palinsesti, DbFile::Preferiti,
                            DbFile::Monitor, DbFile::Config, DbFile::Config2}) {
            DbError error;
            Schema::create(file,
                           m_dir.filePath(QStringLiteral("database/") + Database::fileName(file)),
                           true, &error);
        }
        Global::setPaths(m_dir.path());
        for (const char *file : dataFiles)
            QFile::copy(QStringLiteral(ORVANEL_DATA_DIR "/") + QString::fromLatin1(file),
                        m_dir.filePath(QString::fromLatin1(file)));
    }

    /** Lets only critical and fatal notes through: the offscreen platform's notes about raising
     *  windows would bury the figures. Call before the application is made. */
    static void quietNotes()
    {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    }

private:
    QTemporaryDir m_dir;
};
