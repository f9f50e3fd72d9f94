#pragma once

#include <QHostAddress>
#include <QList>

#include <optional>

/**
 * Whether the machine is on line, for the daily download. The system's network information
 * decides when it has an answer; without one (no backend, or a backend that does not know), a
 * network interface other than loopback that is up with a global address counts as on line.
 * Anything that fails counts as off line, never as on line.
 */
class ConnectionCheck
{
public:
    virtual ~ConnectionCheck() = default;
    virtual bool isUp() = 0;

    /** The check of this machine. */
    static ConnectionCheck &system();
    /** nullptr restores the check of this machine (tests). */
    static void setCurrent(ConnectionCheck *check);
    static ConnectionCheck &current();
};

namespace Connection {

/** What the system's network information says: true or false when it knows, nullopt when it
 *  does not (no backend loaded, or reachability unknown). */
std::optional<bool> reported();

/** One network interface as the fallback looks at it. */
struct Interface
{
    bool up = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

/** The fallback rule: some interface other than loopback is up and has a global address. */
bool anyInterfaceOnline(const QList<Interface> &interfaces);
/** The interfaces of this machine. */
QList<Interface> interfaces();

} // namespace Connection
