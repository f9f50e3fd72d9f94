/*
 * Answers whether the machine is on line in two stages. SystemConnectionCheck::isUp takes the
 * verdict of reported() when there is one, and on nullopt applies anyInterfaceOnline() to the list
 * that interfaces() has just read. The rule works on plain Interface values, so it can be run on a
 * list made by hand. Callers go through current(), which yields the object set by setCurrent() or
 * else the one shared system() instance.
 */
#include "traymonitor/ConnectionCheck.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace Connection {

std::optional<bool> reported()
{
    // Loaded once; later calls find it loaded (or find that none can be).
    static const bool loaded
        = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
        return true;
    // Local and Site mean a network without the internet. They give a firm false, so the interface
    // fallback is not asked.
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return false;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

bool anyInterfaceOnline(const QList<Interface> &interfaces)
{
    for (const Interface &i : interfaces) {
        if (!i.up || i.loopback)
            continue;
        for (const QHostAddress &address : i.addresses) {
            if (address.isGlobal())
                return true;
        }
    }
    return false;
}

QList<Interface> interfaces()
{
    QList<Interface> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : all) {
        Interface i;
        // Both flags are needed: an interface can be enabled (IsUp) while it has no link (not
        // IsRunning).
        i.up = ni.flags().testFlag(QNetworkInterface::IsUp)
               && ni.flags().testFlag(QNetworkInterface::IsRunning);
        i.loopback = ni.flags().testFlag(QNetworkInterface::IsLoopBack)
                     || ni.type() == QNetworkInterface::Loopback;
        const QList<QNetworkAddressEntry> entries = ni.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            i.addresses.append(entry.ip());
        result.append(i);
    }
    return result;
}

} // namespace Connection

namespace {

class SystemConnectionCheck : public ConnectionCheck
{
public:
    bool isUp() override
    {
        if (const std::optional<bool> online = Connection::reported())
            return *online;
        return Connection::anyInterfaceOnline(Connection::interfaces());
    }
};

ConnectionCheck *&overrideCheck()
{
    static ConnectionCheck *check = nullptr;
    return check;
}

} // namespace

ConnectionCheck &ConnectionCheck::system()
{
    static SystemConnectionCheck check;
    return check;
}

void ConnectionCheck::setCurrent(ConnectionCheck *check)
{
    // Only the pointer is kept, so the caller's object must live until it is replaced here.
    overrideCheck() = check;
}

ConnectionCheck &ConnectionCheck::current()
{
    return overrideCheck() ? *overrideCheck() : system();
}
