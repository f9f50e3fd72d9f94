/*
 * Turns proxy text into an address and picks the proxy that environment variables name for a URL.
 * The three environment functions share proxyFromLookup and differ in how a variable is read or
 * which result is kept. That path chooses a variable by the URL's scheme, checks the exclusion
 * list and only then calls parseProxy, so environment values follow the same rules as text passed
 * in directly. Nothing is kept between calls: each one looks the variables up again.
 */
#include "transfercontrol/ProxyAddress.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <QStringList>
#include <functional>

namespace Fetchbay {

std::optional<ProxyAddress> parseProxy(QStringView text, quint16 defaultPort)
{
    QStringView rest = text.trimmed();
    ProxyAddress proxy;
    const qsizetype schemeEnd = rest.indexOf(u"://");
    if (schemeEnd >= 0) {
        const QStringView scheme = rest.left(schemeEnd);
        if (scheme.compare(u"socks5", Qt::CaseInsensitive) == 0
            || scheme.compare(u"socks5h", Qt::CaseInsensitive) == 0)
            proxy.kind = ProxyAddress::Socks5;
        else if (scheme.compare(u"http", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        rest = rest.mid(schemeEnd + 3);
    }
    while (rest.endsWith(u'/'))
        rest.chop(1);
    // The last "@" ends the credentials: a password may hold an unescaped "@" of its own.
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0) {
        const QStringView userInfo = rest.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        const auto decoded = [](QStringView part) {
            return QUrl::fromPercentEncoding(part.toUtf8());
        };
        // Decoding follows the split at the first colon, so an escaped %3A stays part of the user
        // name and a password may hold plain colons.
        proxy.user = decoded(colon < 0 ? userInfo : userInfo.left(colon));
        if (colon >= 0)
            proxy.password = decoded(userInfo.mid(colon + 1));
        rest = rest.mid(at + 1);
    }
    if (rest.isEmpty())
        return std::nullopt;

    QStringView host = rest;
    QStringView port;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = rest.mid(1, close - 1);
        const QStringView after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return std::nullopt;
            port = after.mid(1);
        }
    } else if (const qsizetype colon = rest.indexOf(u':'); colon >= 0) {
        if (rest.indexOf(u':', colon + 1) >= 0)
            return std::nullopt; // a bare IPv6 address needs brackets around it
        host = rest.left(colon);
        port = rest.mid(colon + 1);
    }
    if (host.isEmpty())
        return std::nullopt;
    for (const QChar c : host) {
        if (c.isSpace() || c == u'/' || c == u'\\' || c == u'@' || c.unicode() < 0x20)
            return std::nullopt;
    }
    proxy.host = host.toString();
    proxy.port = defaultPort;
    // A null view means no colon was found and keeps the default; "host:" leaves an empty view
    // that is not null, which fails as a number.
    if (!port.isNull()) {
        bool ok = false;
        const uint value = port.toUInt(&ok);
        // The range is checked before the cast, since 70000 would otherwise wrap to 4464 in a
        // quint16.
        if (!ok || value < 1 || value > 65535)
            return std::nullopt;
        proxy.port = quint16(value);
        proxy.portGiven = true;
    }
    return proxy;
}

namespace {

using Lookup = std::function<QString(const QString &)>;

/** The value of a variable, in lower case or else in capitals; `name` gets the one it came from. */
QString variable(const Lookup &lookup, const QString &lowerName, QString *name = nullptr)
{
    QString value = lookup(lowerName).trimmed();
    if (name)
        *name = lowerName;
    if (value.isEmpty()) {
        value = lookup(lowerName.toUpper()).trimmed();
        if (name)
            *name = lowerName.toUpper();
    }
    return value;
}

bool excluded(const QString &host, const QString &noProxy)
{
    const QStringList entries
        = noProxy.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (QString entry : entries) {
        if (entry == u"*")
            return true;
        // A port in the entry narrows nothing here: the host decides.
        if (!entry.startsWith(u'[') && entry.count(u':') == 1)
            entry = entry.section(u':', 0, 0);
        entry.remove(u'[').remove(u']');
        while (entry.startsWith(u'.'))
            entry.remove(0, 1);
        // An entry made only of dots is empty by now and would otherwise match an empty host or
        // one ending in a dot.
        if (entry.isEmpty())
            continue;
        if (host.compare(entry, Qt::CaseInsensitive) == 0
            || host.endsWith(u'.' + entry, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

/** `name` gets the variable the proxy came from. */
std::optional<ProxyAddress> proxyFromLookup(const QUrl &url, const Lookup &lookup,
                                            QString *name = nullptr)
{
    const QString scheme = url.scheme().toLower();
    QString value;
    QString from;
    if (scheme == u"http") {
        from = QStringLiteral("http_proxy");
        value = lookup(from).trimmed();
    } else if (scheme == u"https") {
        value = variable(lookup, QStringLiteral("https_proxy"), &from);
    } else {
        return std::nullopt;
    }
    // HTTP_PROXY in capitals is left alone on purpose: a web server sets it from a request header.
    if (value.isEmpty())
        value = variable(lookup, QStringLiteral("all_proxy"), &from);
    // Set even when no proxy results, so a caller must check the returned address before using the
    // name.
    if (name)
        *name = from;
    if (value.isEmpty())
        return std::nullopt;
    if (excluded(url.host(), variable(lookup, QStringLiteral("no_proxy"))))
        return std::nullopt;
    // A value that cannot be parsed yields no proxy; all_proxy is tried only when the scheme's own
    // variable is empty.
    return parseProxy(value);
}

/** A variable of this process's environment, read without a copy of the whole. */
QString processVariable(const QString &name)
{
    return qEnvironmentVariable(qPrintable(name));
}

} // namespace

std::optional<ProxyAddress> environmentProxyFor(const QUrl &url,
                                                const QProcessEnvironment &environment)
{
    return proxyFromLookup(url,
                           [&environment](const QString &name) { return environment.value(name); });
}

std::optional<ProxyAddress> environmentProxyFor(const QUrl &url)
{
    return proxyFromLookup(url, processVariable);
}

QString environmentProxyVariable(const QUrl &url)
{
    QString name;
    // The condition is evaluated first, so the name is already filled in when it is returned.
    return proxyFromLookup(url, processVariable, &name) ? name : QString();
}

} // namespace Fetchbay
