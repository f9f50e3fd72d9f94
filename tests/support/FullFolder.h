#pragma once

#include "app/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QString>

#include <unistd.h>

/**
 * A folder of a test's program folder on a small file system of its own (a 2 MB tmpfs) with only
 * `freeBytes` left, its files copied over, while it lives. Needs the right to mount (root); where
 * that is missing, isMounted() says so and nothing changes: the test then skips to its injected
 * failure.
 */
class FullFolder
{
public:
    FullFolder(const QString &folder, qint64 freeBytes)
        : m_folder(folder)
    {
        const QString aside = folder + QStringLiteral(".aside");
        if (geteuid() != 0 || !QDir().rename(folder, aside) || !QDir().mkpath(folder))
            return;
        const int rc = QProcess::execute(QStringLiteral("mount"),
                                         {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                          QStringLiteral("-o"), QStringLiteral("size=2m"),
                                          QStringLiteral("tmpfs"), folder});
        if (rc != 0) {
            QDir(folder).removeRecursively();
            QDir().rename(aside, folder);
            return;
        }
        m_mounted = true;
        for (const QString &name : QDir(aside).entryList(QDir::Files))
            QFile::copy(aside + u'/' + name, folder + u'/' + name);
        QDir(aside).removeRecursively();
        QFile filler(folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (QStorageInfo(folder).bytesAvailable() > freeBytes)
            if (filler.write(block) != block.size() || !filler.flush())
                break;
        m_valid = QStorageInfo(folder).bytesAvailable() <= freeBytes;
    }

    ~FullFolder()
    {
        Database::closeAll();
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }

    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    /** Makes the file system read-only (a program folder the user cannot write). */
    bool makeReadOnly()
    {
        return m_mounted
               && QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder})
                      == 0;
    }

    bool isMounted() const { return m_mounted; }
    /** The space left is no more than asked for. */
    bool isValid() const { return m_valid; }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_valid = false;
};
