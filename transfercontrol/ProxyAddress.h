#pragma once

#include "transfercontrol/FetchbayExport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <optional>

namespace Fetchbay {

/** A proxy to send requests through. */
struct ProxyAddress
{
    enum Kind { Http, Socks5 };

    Kind kind = Http;
    QString host;
    quint16 port = 0;
    bool portGiven = false; ///< the text named the port; otherwise `port` is the default
    QString user;           ///< from "user:password@" in the text, percent-decoded; empty when none
    QString password;

    bool operator==(const ProxyAddress &) const = default;
};

/** The port a proxy gets when its text names none. */
inline constexpr quint16 DefaultProxyPort = 8080;

/**
 * Reads a proxy as users write it: "host", "host:port", "[::1]:3128", optionally after
 * "http://" (or "socks5://"), with a trailing "/" tolerated, and credentials written as
 * "user:password@host" (percent-escapes decoded) kept apart from the address. Returns nothing for
 * an empty text, a port that is not a number from 1 to 65535, or a host with blanks or slashes in
 * it.
 */
FETCHBAY_EXPORT std::optional<ProxyAddress> parseProxy(QStringView text,
                                                       quint16 defaultPort = DefaultProxyPort);

/**
 * The proxy the environment asks for when `url` is fetched, the way command-line programs on
 * this system read it: http_proxy for http (never HTTP_PROXY, which web servers set from a
 * request header), https_proxy or HTTPS_PROXY for https, all_proxy or ALL_PROXY for both,
 * unless no_proxy / NO_PROXY names the host ("*" for every host; "example.org" and
 * ".example.org" both cover the domain and its subdomains). Nothing when no proxy applies or the
 * variable cannot be read.
 */
FETCHBAY_EXPORT std::optional<ProxyAddress>
environmentProxyFor(const QUrl &url, const QProcessEnvironment &environment);
/** The same with this process's environment (read variable by variable, without a copy). */
FETCHBAY_EXPORT std::optional<ProxyAddress> environmentProxyFor(const QUrl &url);
/** The variable of this process's environment that environmentProxyFor() takes the proxy for
 *  `url` from ("http_proxy", "HTTPS_PROXY", "all_proxy", ...); empty when no proxy applies. */
FETCHBAY_EXPORT QString environmentProxyVariable(const QUrl &url);

} // namespace Fetchbay
