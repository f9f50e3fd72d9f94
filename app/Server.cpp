/*
 * Joins server paths to a base address taken from the environment or the build, and tests whether
 * a text is a usable web address.
 */
#include "app/Server.h"

#include <QUrl>
#include <QtGlobal>

#ifndef ORVANEL_DEFAULT_SERVER
#define ORVANEL_DEFAULT_SERVER "http://127.0.0.1:8417"
#endif

namespace Server {

QString defaultBaseUrl()
{
    return QStringLiteral(ORVANEL_DEFAULT_SERVER);
}

QString baseUrl()
{
    QString base = qEnvironmentVariable(EnvironmentVariable).trimmed();
    // A value of blanks only counts as unset.
    if (base.isEmpty())
        base = defaultBaseUrl();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString url(QStringView path)
{
    // Both "trash.txt" and "/trash.txt" give base + "/trash.txt".
    QString result = baseUrl();
    if (!path.startsWith(u'/'))
        result += u'/';
    result += path;
    return result;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace Server
