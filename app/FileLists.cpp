#include "app/FileLists.h"

#include <QDir>

#include <algorithm>

namespace FileLists {

bool hasSuffix(const QString &fileName, const QStringList &suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const QString &suffix) {
        return fileName.size() > suffix.size() && fileName.endsWith(suffix, Qt::CaseInsensitive);
    });
}

QStringList inFolder(const QString &folder, const QStringList &suffixes)
{
    // By hand rather than with QDir's name filters, which follow the file system's letter case.
    QStringList files;
    const QStringList all = QDir(folder).entryList(QDir::Files);
    for (const QString &name : all) {
        if (hasSuffix(name, suffixes))
            files << name;
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

} // namespace FileLists
