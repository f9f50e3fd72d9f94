#pragma once

#include <QString>
#include <QUrl>

/**
 * The maker's pages and mailbox that the program links to (the About window, the help menu).
 * The pages live on the maker's server (Server::baseUrl()); the support address is the build's
 * (ORVANEL_SUPPORT_MAIL).
 */
namespace MakerLinks {

/** The product's page, "/orvanel/". */
QUrl productPage();
/** The forum, "/forum/". */
QUrl forumPage();
/** The maker's home page, "/". */
QUrl homePage();
/** The page about Reelkeeper, the maker's film catalogue, "/reelkeeper/". */
QUrl reelkeeperPage();

/** The support mailbox, as the user reads it. */
QString supportAddress();
/** A "mailto:" link to the support mailbox with `subject` percent-encoded (UTF-8), so that
 *  blanks, "&" and accented letters reach the mail program as written. */
QUrl supportMail(const QString &subject);

} // namespace MakerLinks
