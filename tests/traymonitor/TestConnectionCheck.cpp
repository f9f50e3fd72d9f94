/*
 * Checks the rule that decides from a list of network interfaces whether the machine is online,
 * first on made-up lists and then on the machine's real ones. An interface counts when it is up,
 * is not loopback and has at least one address that is not link-local; one such interface is
 * enough.
 */
#include "traymonitor/ConnectionCheck.h"

#include <QTest>

using Connection::Interface;

Q_DECLARE_METATYPE(Connection::Interface)

class TestConnectionCheck : public QObject
{
    Q_OBJECT

private slots:
    void fallbackRule_data();
    void fallbackRule();
    void loopbackOfThisMachine();
};

void TestConnectionCheck::fallbackRule_data()
{
    QTest::addColumn<QList<Interface>>("interfaces");
    QTest::addColumn<bool>("online");
    // The values are, in order: up, loopback, addresses.
    const Interface loopback{true, true, {QHostAddress("127.0.0.1"), QHostAddress("::1")}};
    const Interface lan{true, false, {QHostAddress("192.168.1.20")}};
    const Interface lanDown{false, false, {QHostAddress("192.168.1.20")}};
    const Interface linkLocal{true, false, {QHostAddress("169.254.3.4"), QHostAddress("fe80::1")}};
    // The link-local address comes first, so the rule must look past it to the global one.
    const Interface ipv6{true, false, {QHostAddress("fe80::1"), QHostAddress("2001:db8::5")}};
    const Interface noAddress{true, false, {}};
    QTest::addRow("nothing") << QList<Interface>{} << false;
    QTest::addRow("loopback only") << QList<Interface>{loopback} << false;
    QTest::addRow("a network that is up") << QList<Interface>{loopback, lan} << true;
    QTest::addRow("a network that is down") << QList<Interface>{loopback, lanDown} << false;
    QTest::addRow("link-local addresses only") << QList<Interface>{linkLocal} << false;
    QTest::addRow("a global IPv6 address") << QList<Interface>{ipv6} << true;
    QTest::addRow("up without an address") << QList<Interface>{noAddress} << false;
}

void TestConnectionCheck::fallbackRule()
{
    QFETCH(QList<Interface>, interfaces);
    QFETCH(bool, online);
    QCOMPARE(Connection::anyInterfaceOnline(interfaces), online);
}

void TestConnectionCheck::loopbackOfThisMachine()
{
    // The machine's own interfaces are read with their loopback marked, which alone never counts.
    QList<Interface> loopbacks = Connection::interfaces();
    loopbacks.removeIf([](const Interface &i) { return !i.loopback; });
    // An empty list also counts as offline, so without this the last check could pass without
    // testing anything.
    QVERIFY(!loopbacks.isEmpty());
    QVERIFY(!Connection::anyInterfaceOnline(loopbacks));
}

QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "TestConnectionCheck.moc"
