/*
 * Checks two separate things: a counter-driven animation whose leader point jumps once every
 * sixteen ticks, and the web and mail links built on the server's address. The animation draws its
 * random numbers from a SeededRandom, given either queued values or a seed, so each jump can be
 * predicted exactly. The link test sets the server's address through an environment variable,
 * which cleanup() removes after each test function so that the next one starts without it.
 */
#include "app/MakerLinks.h"
#include "app/Server.h"
#include "app/Twinkle.h"
#include "SeededRandom.h"

#include <QTest>

class TestTwinkle : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv(Server::EnvironmentVariable); }
    void cycle();
    void jumpsStayInTheSquare();
    void links();
    void mailSubjectIsEncoded_data();
    void mailSubjectIsEncoded();
};

void TestTwinkle::cycle()
{
    using S = Twinkle::Shown;
    // Indexed by tick - 1: five ticks show images 12, 11, 10, 11, 12, and the other eleven show
    // none.
    const QList<S> expected = {S::Image12, S::Image11, S::Image10, S::Image11, S::Image12,
                               S::None,    S::None,    S::None,    S::None,    S::None,
                               S::None,    S::None,    S::None,    S::None,    S::None,
                               S::None};
    SeededRandom random;
    // A jump draws its top first and its left second, each as a fraction of 500. The first jump
    // gives top 4110 + 0 and left 270 + int(499.95) = 769; the second uses 0.5 and 0.25.
    random.queue(0.0);    // top
    random.queue(0.9999); // left
    random.queue(0.5);
    random.queue(0.25);
    Twinkle twinkle;
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int tick = 1; tick <= 16; ++tick) {
            const Twinkle::Tick result = twinkle.tick();
            QCOMPARE(result.shown, expected[tick - 1]);
            // The leader jumps only at the end of the sixteenth tick, then the cycle restarts.
            QCOMPARE(result.jumped, tick == 16);
            if (result.jumped) {
                QCOMPARE(result.leader,
                         cycle == 0 ? QPoint(270 + 499, 4110) : QPoint(270 + 125, 4110 + 250));
                QCOMPARE(twinkle.counter(), 0);
            }
        }
    }
}

void TestTwinkle::jumpsStayInTheSquare()
{
    // Seeded: every run makes the same jumps, the ones a twin generator predicts.
    SeededRandom random(20260101);
    // The twin must draw in the same order as the jump, top before left, or the two sequences
    // part.
    QRandomGenerator twin(20260101);
    Twinkle twinkle;
    for (int jump = 0; jump < 200; ++jump) {
        Twinkle::Tick result;
        for (int tick = 0; tick < 16; ++tick)
            result = twinkle.tick();
        QVERIFY(result.jumped);
        const int top = 4110 + int(twin.generateDouble() * 500);
        const int left = 270 + int(twin.generateDouble() * 500);
        QCOMPARE(result.leader, QPoint(left, top));
        // A QRect made from two corners contains both, so 270 + 499 = 769 is the last column
        // accepted.
        QVERIFY(QRect(QPoint(270, 4110), QPoint(769, 4609)).contains(result.leader));
    }
}

void TestTwinkle::links()
{
    qputenv(Server::EnvironmentVariable, "http://listings.test:9000/base/");
    QCOMPARE(MakerLinks::productPage(), QUrl("http://listings.test:9000/base/orvanel/"));
    QCOMPARE(MakerLinks::forumPage(), QUrl("http://listings.test:9000/base/forum/"));
    QCOMPARE(MakerLinks::homePage(), QUrl("http://listings.test:9000/base/"));
    QCOMPARE(MakerLinks::reelkeeperPage(), QUrl("http://listings.test:9000/base/reelkeeper/"));
    QVERIFY(MakerLinks::supportAddress().contains(u'@'));
}

void TestTwinkle::mailSubjectIsEncoded_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("query");

    QTest::addRow("blank") << "Supporto Tecnico" << QByteArray("?subject=Supporto%20Tecnico");
    // Left bare, the & would split the query and the # would end it.
    QTest::addRow("marks of an address") << "Bug & report #2?"
                                         << QByteArray("?subject=Bug%20%26%20report%20%232%3F");
    QTest::addRow("accented letters in UTF-8") << "Novit\u00e0" << QByteArray("?subject=Novit%C3%A0");
    QTest::addRow("no subject") << "" << QByteArray();
}

void TestTwinkle::mailSubjectIsEncoded()
{
    QFETCH(QString, subject);
    QFETCH(QByteArray, query);
    const QUrl mail = MakerLinks::supportMail(subject);
    QVERIFY(mail.isValid());
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.toEncoded(), "mailto:" + MakerLinks::supportAddress().toUtf8() + query);
    QCOMPARE(mail.query(QUrl::FullyDecoded), subject.isEmpty() ? QString() : "subject=" + subject);
}

QTEST_GUILESS_MAIN(TestTwinkle)
#include "TestTwinkle.moc"
