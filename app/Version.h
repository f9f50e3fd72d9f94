#pragma once

#include <QString>

/** The version the windows show and the support mail names, written once. */
namespace Version {

inline QString text()
{
    return QStringLiteral("8.1 Build 1");
}

/** "Orvanel 8.1 Build 1": the main window's caption and the support mail's subject. */
inline QString productText()
{
    return QStringLiteral("Orvanel ") + text();
}

} // namespace Version
