/*
 * Builds web links by handing fixed paths to Server::url, and the mail link from an address fixed
 * at compile time.
 */
#include "app/MakerLinks.h"

#include "app/Server.h"

#ifndef ORVANEL_SUPPORT_MAIL
#define ORVANEL_SUPPORT_MAIL "supporto@orvanel.example"
#endif

namespace MakerLinks {

QUrl productPage()
{
    return QUrl(Server::url(u"/orvanel/"));
}

QUrl forumPage()
{
    return QUrl(Server::url(u"/forum/"));
}

QUrl homePage()
{
    return QUrl(Server::url(u"/"));
}

QUrl reelkeeperPage()
{
    return QUrl(Server::url(u"/reelkeeper/"));
}

QString supportAddress()
{
    return QStringLiteral(ORVANEL_SUPPORT_MAIL);
}

QUrl supportMail(const QString &subject)
{
    QByteArray link = "mailto:" + supportAddress().toUtf8();
    if (!subject.isEmpty())
        link += "?subject=" + QUrl::toPercentEncoding(subject);
    // The subject is already percent-encoded, so the link is parsed as encoded; StrictMode gives
    // an invalid URL rather than correcting a malformed one.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

} // namespace MakerLinks
