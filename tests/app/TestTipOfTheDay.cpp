/*
 * Checks TipOfTheDay without a window: how a tip file is split and decoded, which tip a random
 * value picks, how the start-up setting is read and written, and what the shipped file must look
 * like. init gives each row a new temporary folder for its settings, and writeTips puts a
 * TIPOFDAY.TXT into the same folder. Loading already picks a tip, so the tests create a
 * SeededRandom before they load a file.
 */
#include "app/TipOfTheDay.h"
#include "platform/UserSettings.h"
#include "platform/Win1252.h"
#include "SeededRandom.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestTipOfTheDay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadTips_data();
    void loadTips();
    void unreadableFileKeepsTheTips();
    void pickRandomTip();
    void showAtStartup_data();
    void showAtStartup();
    void notFoundText();
    void shippedTips();

private:
    QString writeTips(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// A fresh folder for each row keeps settings stored by one row from being read by the next.
// Assigning the new QTemporaryDir deletes the previous one with its files.
void TestTipOfTheDay::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UserSettings::setStorageFolder(m_dir->path());
}

// The QFile closes on return, so the bytes are written out before the caller loads them. If the
// file can't be opened the path is empty, which LoadTips refuses, so the caller's check fails.
QString TestTipOfTheDay::writeTips(const QByteArray &bytes)
{
    const QString path = m_dir->filePath("TIPOFDAY.TXT");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

// A CR ends a line, with or without an LF behind it, but an LF alone does not. "uno\rdue" is
// therefore two tips, while "uno\ndue" is one tip with a line break inside.
void TestTipOfTheDay::loadTips_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");

    QTest::addRow("CR LF") << QByteArray("uno\r\ndue\r\n") << QStringList({"uno", "due"});
    QTest::addRow("CR alone, no end at the last line")
        << QByteArray("uno\rdue") << QStringList({"uno", "due"});
    QTest::addRow("a bare LF stays in the tip") << QByteArray("uno\ndue\r\n")
                                                << QStringList({"uno\ndue"});
    // The line end after "tre" adds no fourth, empty tip; only the two empty lines before it
    // count.
    QTest::addRow("empty lines are tips") << QByteArray("\r\n\r\ntre\r\n")
                                          << QStringList({"", "", "tre"});
    // Byte E8 is è in Windows-1252, and 93 and 94 are the curly quotes U+201C and U+201D. Latin-1
    // would turn those two into control characters.
    QTest::addRow("Windows-1252") << QByteArray("caff\xe8 \x93ok\x94\r\n")
                                  << QStringList({"caff\u00e8 \u201cok\u201d"});
    QTest::addRow("empty file") << QByteArray() << QStringList();
}

void TestTipOfTheDay::loadTips()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    SeededRandom random;
    TipOfTheDay tip;
    QVERIFY(tip.LoadTips(writeTips(bytes)));
    QCOMPARE(tip.tips(), tips);
    // An empty file still loads successfully; tip number 0 then means that there is none. With
    // tips present the pick is random, so the text only has to be one of them.
    if (tips.isEmpty()) {
        QCOMPARE(tip.currentTip(), 0);
        QCOMPARE(tip.currentText(), QString());
    } else {
        QVERIFY(tips.contains(tip.currentText()));
    }
}

// The failed loads follow a good one, and afterwards both the list and the current tip must be
// unchanged.
void TestTipOfTheDay::unreadableFileKeepsTheTips()
{
    SeededRandom random;
    TipOfTheDay tip;
    QVERIFY(tip.LoadTips(writeTips("solo\r\n")));
    QVERIFY(!tip.LoadTips(QString()));
    QVERIFY(!tip.LoadTips(m_dir->filePath("manca.txt")));
    QVERIFY(!tip.LoadTips(m_dir->path())); // a folder
    QCOMPARE(tip.tips(), QStringList({"solo"}));
    QCOMPARE(tip.currentText(), QStringLiteral("solo"));
}

void TestTipOfTheDay::pickRandomTip()
{
    SeededRandom random;
    TipOfTheDay tip;
    QVERIFY(tip.LoadTips(writeTips("a\r\nb\r\nc\r\n")));
    // Tips are numbered from 1, and the expected number is the whole part of value times count,
    // plus 1. With three tips 0.3333 gives 0.9999 and so tip 1, 0.3334 gives 1.0002 and so tip 2,
    // and 0.99999 gives 2.99997, which stays at tip 3.
    for (const auto &[value, expected] : {std::pair{0.0, 1}, {0.3333, 1}, {0.3334, 2},
                                          {0.6667, 3}, {0.99999, 3}}) {
        // Queued after the load, whose own pick would otherwise use up the value.
        random.queue(value);
        tip.PickRandomTip();
        QCOMPARE(tip.currentTip(), expected);
    }

    // One tip: always that one.
    QVERIFY(tip.LoadTips(writeTips("unico\r\n")));
    for (int i = 0; i < 5; ++i) {
        tip.PickRandomTip();
        QCOMPARE(tip.currentText(), QStringLiteral("unico"));
    }

    // No tips: nothing to pick.
    TipOfTheDay empty;
    QVERIFY(empty.LoadTips(writeTips("")));
    empty.PickRandomTip();
    QCOMPARE(empty.currentTip(), 0);
}

// The result is a number, not just on or off: "2" comes back as 2. A missing setting means 1, but
// a setting that exists with empty text means 0.
void TestTipOfTheDay::showAtStartup_data()
{
    QTest::addColumn<QString>("stored"); // "-": no setting
    QTest::addColumn<int>("value");

    QTest::addRow("missing: on") << "-" << 1;
    QTest::addRow("1") << "1" << 1;
    QTest::addRow("0") << "0" << 0;
    QTest::addRow("another number") << "2" << 2;
    QTest::addRow("rounded half to even") << "2.5" << 2;
    QTest::addRow("not a number: off") << "abc" << 0;
    QTest::addRow("empty: off") << "" << 0;
}

void TestTipOfTheDay::showAtStartup()
{
    QFETCH(QString, stored);
    QFETCH(int, value);
    const QString application = TipOfTheDay::settingsApplication();
    QCOMPARE(application, QStringLiteral("TestTipOfTheDay"));
    if (stored != u"-")
        UserSettings::set(application, "Options", "Show Tips at Startup", stored);
    QCOMPARE(TipOfTheDay::showAtStartup(), value);

    TipOfTheDay::setShowAtStartup(false);
    QCOMPARE(UserSettings::get(application, "Options", "Show Tips at Startup"), "0");
    TipOfTheDay::setShowAtStartup(true);
    QCOMPARE(UserSettings::get(application, "Options", "Show Tips at Startup"), "1");
}

void TestTipOfTheDay::notFoundText()
{
    QCOMPARE(TipOfTheDay::notFoundText(),
             QStringLiteral("File TIPOFDAY.TXT non trovato.\r\n\r\nCreare un file di testo chiamato "
                            "TIPOFDAY.TXT utilizzando un editor di testo ed inserire un "
                            "suggerimento per riga. Salvare il file nella stessa directory "
                            "dell'applicazione "));
}

void TestTipOfTheDay::shippedTips()
{
    QFile file(ORVANEL_TIPS_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // CR LF after every line, and nothing that is not Windows-1252 text.
    QVERIFY(bytes.endsWith("\r\n"));
    // If both counts agree, each LF and each CR is part of a pair. A lone LF would stay inside a
    // tip and a lone CR would cut one in two.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // In UTF-8 many accented letters begin with byte C3, è for example being C3 A8. Read as
    // Windows-1252, that byte becomes U+00C3, which this check looks for.
    QVERIFY(!Win1252::decode(bytes).contains(QChar(0xC3))); // no UTF-8 letters

    SeededRandom random;
    TipOfTheDay tip;
    QVERIFY(tip.LoadTips(ORVANEL_TIPS_FILE));
    QVERIFY(tip.tips().size() >= 20);
    for (const QString &text : tip.tips()) {
        QVERIFY2(text.size() > 30 && text.size() < 400, qPrintable(text));
        QVERIFY2(text.trimmed() == text, qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestTipOfTheDay)
#include "TestTipOfTheDay.moc"
