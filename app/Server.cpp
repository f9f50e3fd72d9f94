#include "app/Server.h"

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
    if (base.isEmpty())
        base = defaultBaseUrl();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString url(QStringView path)
{
    QString result = baseUrl();
    if (!path.startsWith(u'/'))
        result += u'/';
    result += path;
    return result;
}

} // namespace Server
