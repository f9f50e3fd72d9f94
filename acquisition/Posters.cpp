/*
 * Files a fetched picture under a cleaned name in the covers folder. SALVA_LOCANDINA builds the
 * name with posterName, lists what the folder already holds and moves the scratch file to the
 * first free name.
 */
#include "acquisition/Posters.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace Posters {

QString folder()
{
    return AppPaths::path(u"\\Covers");
}

QString posterName(const QString &channel, const QString &code)
{
    // Channel "Uno 2" with code "a:b" gives "Uno_2_a_b"; code "a/b" gives the same name, and the
    // number added on saving keeps the two apart.
    QString name = channel + u'_' + code;
    for (QChar &c : name) {
        switch (c.unicode()) {
        case u'\'':
        case u' ':
        case u'/':
        case u'(':
        case u')':
        case u':':
        case u'<':
        case u'>':
        case u'*':
        case u'?':
        case u'\\':
            c = u'_';
            break;
        default:
            if (c.category() == QChar::Other_Control)
                c = u'_';
            break;
        }
    }
    name.truncate(MaxNameLength);
    return name;
}

QString SALVA_LOCANDINA(const QString &scratch, const QString &channel, const QString &code)
{
    if (code.isEmpty())
        return {};
    const QString name = posterName(channel, code);
    QDir dir(folder());
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return {};
    // The names are compared without regard to case, as the cards look them up.
    QSet<QString> taken;
    // Folders and hidden entries count as taken as well, since they too would block the name.
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        taken.insert(entry.toLower());

    // If "x.jpg" and "x_1.jpg" exist, n stops at 2 and the poster becomes "x_2.jpg".
    for (int n = 0; n <= MaxNumber; ++n) {
        const QString file = n == 0 ? name + QStringLiteral(".jpg")
                                    : name + u'_' + QString::number(n) + QStringLiteral(".jpg");
        if (taken.contains(file.toLower()))
            continue;
        // QFile::rename does not overwrite, so a file that appeared since the listing makes the
        // move fail; no further number is tried then.
        return QFile::rename(scratch, dir.filePath(file)) ? file : QString();
    }
    return {};
}

} // namespace Posters
