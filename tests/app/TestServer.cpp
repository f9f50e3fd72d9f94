/*
 * Checks how a request path is joined to the server's base address, which comes from an
 * environment variable or, without one, is built in. Each row of the table sets the variable for
 * the whole process, and init() clears it again before the next row.
 */
#include "app/Server.h"

#include <QTest>

class TestServer : public QObject
{
    Q_OBJECT

private slots:
    // The first case wants the variable unset, also when the shell that runs the test has it.
    void init() { qunsetenv(Server::EnvironmentVariable); }
    void url_data();
    void url();
};

void TestServer::url_data()
{
    QTest::addColumn<QString>("environment"); // "-" leaves the variable unset
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Taken from the code under test, so a changed port needs no change in the rows.
    const QString local = Server::defaultBaseUrl();
    QTest::addRow("built-in address") << "-"
                                      << "/trash.txt" << local + "/trash.txt";
    QTest::addRow("empty variable means built-in") << ""
                                                   << "/trash.txt" << local + "/trash.txt";
    QTest::addRow("overridden") << "http://192.168.1.5:9000"
                                << "/orvanel/checks/12.txt"
                                << "http://192.168.1.5:9000/orvanel/checks/12.txt";
    // Both slashes at the base's end go and the path brings its own; the folder "/mirror" stays.
    QTest::addRow("trailing slashes dropped") << "https://example.org/mirror//"
                                              << "/trash.txt"
                                              << "https://example.org/mirror/trash.txt";
    QTest::addRow("blanks dropped") << "  http://h:1  "
                                    << "/a"
                                    << "http://h:1/a";
    QTest::addRow("path without slash") << "http://h:1"
                                        << "orvanel/codes/release.txt"
                                        << "http://h:1/orvanel/codes/release.txt";
    QTest::addRow("root") << "http://h:1"
                          << "/"
                          << "http://h:1/";
}

void TestServer::url()
{
    QFETCH(QString, environment);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The "-" marker is needed because an empty string is a case of its own: set, but empty.
    if (environment != u"-")
        qputenv(Server::EnvironmentVariable, environment.toUtf8());
    QCOMPARE(Server::url(path), expected);
    // Checked in the overridden rows too: the variable must not alter the built-in address.
    QVERIFY(Server::defaultBaseUrl().startsWith(u"http://127.0.0.1:"));
}

QTEST_GUILESS_MAIN(TestServer)
#include "TestServer.moc"
