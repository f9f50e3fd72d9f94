#include "transfercontrol/ProxyAddress.h"

#include <QTest>

using Fetchbay::ProxyAddress;

Q_DECLARE_METATYPE(std::optional<ProxyAddress>)

namespace {

std::optional<ProxyAddress> http(const QString &host, quint16 port, bool given = true)
{
    return ProxyAddress{ProxyAddress::Http, host, port, given, {}, {}};
}

std::optional<ProxyAddress> credentials(std::optional<ProxyAddress> proxy, const QString &user,
                                        const QString &password)
{
    proxy->user = user;
    proxy->password = password;
    return proxy;
}

} // namespace

class TestProxyAddress : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void environment_data();
    void environment();
};

void TestProxyAddress::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<ProxyAddress>>("expected");
    QTest::addRow("host only") << "proxy.local" << http("proxy.local", 8080, false);
    QTest::addRow("host and port") << "proxy.local:3128" << http("proxy.local", 3128);
    QTest::addRow("blanks around") << "  10.0.0.1:80  " << http("10.0.0.1", 80);
    QTest::addRow("http scheme, slash") << "http://proxy.local:3128/" << http("proxy.local", 3128);
    QTest::addRow("credentials in the text")
        << "http://u:p@proxy.local:3128" << credentials(http("proxy.local", 3128), "u", "p");
    QTest::addRow("credentials percent-decoded")
        << "http://ma%20rio:p%40ss%3Aw%25@proxy.local:3128/"
        << credentials(http("proxy.local", 3128), "ma rio", "p@ss:w%");
    QTest::addRow("password with a plain @")
        << "u:p@ss@proxy.local" << credentials(http("proxy.local", 8080, false), "u", "p@ss");
    QTest::addRow("user without password")
        << "http://u@[::1]:3128" << credentials(http("::1", 3128), "u", "");
    QTest::addRow("IPv6 in brackets") << "[::1]:3128" << http("::1", 3128);
    QTest::addRow("IPv6 without port") << "[fe80::1]" << http("fe80::1", 8080, false);
    QTest::addRow("socks5") << "socks5://127.0.0.1:1080"
                            << std::optional(ProxyAddress{
                                   ProxyAddress::Socks5, "127.0.0.1", 1080, true, {}, {}});
    QTest::addRow("empty") << "" << std::optional<ProxyAddress>();
    QTest::addRow("blank") << "   " << std::optional<ProxyAddress>();
    QTest::addRow("port not a number") << "proxy.local:abc" << std::optional<ProxyAddress>();
    QTest::addRow("port zero") << "proxy.local:0" << std::optional<ProxyAddress>();
    QTest::addRow("port too large") << "proxy.local:65536" << std::optional<ProxyAddress>();
    QTest::addRow("empty port") << "proxy.local:" << std::optional<ProxyAddress>();
    QTest::addRow("bare IPv6") << "::1" << std::optional<ProxyAddress>();
    QTest::addRow("blank inside") << "proxy local:80" << std::optional<ProxyAddress>();
    QTest::addRow("path inside") << "proxy/x:80" << std::optional<ProxyAddress>();
    QTest::addRow("other scheme") << "ftp://proxy.local:21" << std::optional<ProxyAddress>();
}

void TestProxyAddress::parse()
{
    QFETCH(QString, text);
    QFETCH(std::optional<ProxyAddress>, expected);
    QCOMPARE(Fetchbay::parseProxy(text), expected);
}

void TestProxyAddress::environment_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<std::optional<ProxyAddress>>("expected");
    const auto none = std::optional<ProxyAddress>();
    QTest::addRow("nothing set") << "http://a.org/x" << QStringList() << none;
    QTest::addRow("http_proxy") << "http://a.org/x" << QStringList{"http_proxy=http://p:3128"}
                                << http("p", 3128);
    QTest::addRow("http_proxy with credentials")
        << "http://a.org/x" << QStringList{"http_proxy=http://u:p%23@p:3128"}
        << credentials(http("p", 3128), "u", "p#");
    QTest::addRow("HTTP_PROXY in capitals ignored")
        << "http://a.org/x" << QStringList{"HTTP_PROXY=http://p:3128"} << none;
    QTest::addRow("https uses https_proxy")
        << "https://a.org/x" << QStringList{"http_proxy=p:1", "HTTPS_PROXY=q:2"} << http("q", 2);
    QTest::addRow("all_proxy as fallback")
        << "http://a.org/x" << QStringList{"ALL_PROXY=r:3"} << http("r", 3);
    QTest::addRow("no_proxy exact host")
        << "http://a.org/x" << QStringList{"http_proxy=p:1", "no_proxy=b.org,a.org"} << none;
    QTest::addRow("no_proxy domain covers subdomain")
        << "http://www.a.org/x" << QStringList{"http_proxy=p:1", "NO_PROXY=.a.org"} << none;
    QTest::addRow("no_proxy suffix is not a substring")
        << "http://data.org/x" << QStringList{"http_proxy=p:1", "no_proxy=a.org"} << http("p", 1);
    QTest::addRow("no_proxy star")
        << "http://a.org/x" << QStringList{"http_proxy=p:1", "no_proxy=*"} << none;
    QTest::addRow("no_proxy with port and blanks")
        << "http://127.0.0.1:8417/x"
        << QStringList{"http_proxy=p:1", "no_proxy= localhost, 127.0.0.1:8417"} << none;
    QTest::addRow("unreadable proxy")
        << "http://a.org/x" << QStringList{"http_proxy=p:notaport"} << none;
    QTest::addRow("ftp address") << "ftp://a.org/x" << QStringList{"all_proxy=p:1"} << none;
}

void TestProxyAddress::environment()
{
    QFETCH(QString, url);
    QFETCH(QStringList, variables);
    QFETCH(std::optional<ProxyAddress>, expected);
    QProcessEnvironment environment;
    for (const QString &v : variables)
        environment.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    QCOMPARE(Fetchbay::environmentProxyFor(QUrl(url), environment), expected);
}

QTEST_GUILESS_MAIN(TestProxyAddress)
#include "TestProxyAddress.moc"
