#pragma once

#include <QString>

/**
 * The maker's server: the one place that knows where it is. Every server file is named by its
 * path ("/orvanel/checks/12.txt", "/trash.txt") and turned into an address here.
 *
 * The base address is the build's default (the sample server on this machine) unless the
 * environment variable ORVANEL_SERVER names another one, for instance "http://192.168.1.5:8417"
 * or "https://listings.example.org/mirror". It is read on every call, so a test can change it.
 */
namespace Server {

/** The environment variable that overrides the built-in address. */
inline constexpr char EnvironmentVariable[] = "ORVANEL_SERVER";

/** The address the program was built with. */
QString defaultBaseUrl();

/** Scheme, host, port and an optional leading path, without a trailing "/". */
QString baseUrl();

/** The base address followed by `path`; a path without a leading "/" gets one. */
QString url(QStringView path);

/** True for an http or https address with a host: the only addresses built from downloaded
 *  text that are ever fetched. */
bool isWebAddress(const QString &address);

} // namespace Server
