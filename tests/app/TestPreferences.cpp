/*
 * Checks the rules behind the preferences: the number of grid days typed, the language files
 * offered and the one selected, and the order of a word list. The functions are called directly
 * with plain values or a temporary folder, so no window is needed. Table-driven cases cover the
 * day count and the word list.
 */
#include "app/Preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void gridDays_data();
    void gridDays();
    void languageFiles();
    void languageIndex();
    void importaItems_data();
    void importaItems();
};

void TestPreferences::gridDays_data()
{
    QTest::addColumn<QString>("typed");
    // The text kept and the number used can differ: "2.5" stays as typed but counts as 2.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::addRow("above 7") << "9" << "7" << 7;
    // A value out of range becomes 7 on either side, not the nearest limit: 0 gives 7, not 1.
    QTest::addRow("below 1") << "0" << "7" << 7;
    QTest::addRow("not a number") << "abc" << "7" << 7;
    QTest::addRow("empty") << "" << "7" << 7;
    QTest::addRow("in range") << "3" << "3" << 3;
    QTest::addRow("half rounds to even, the text stays") << "2.5" << "2.5" << 2;
    QTest::addRow("3.5 rounds up to even") << "3.5" << "3.5" << 4;
    QTest::addRow("the ends are in range") << "1" << "1" << 1;
    QTest::addRow("7") << "7" << "7" << 7;
    // The range is judged before rounding: 7.2 would round to 7, yet its text is replaced too.
    QTest::addRow("just above 7") << "7.2" << "7" << 7;
    QTest::addRow("blanks around a number") << " 5 " << " 5 " << 5;
    QTest::addRow("a comma is no decimal sign") << "2,5" << "7" << 7;
    // Every ordered comparison with nan is false, so testing only for "below 1 or above 7" would
    // let it through.
    QTest::addRow("nan reads as a number but is none") << "nan" << "7" << 7;
    QTest::addRow("negative") << "-3" << "7" << 7;
}

void TestPreferences::gridDays()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    const Preferences::GridDays result = Preferences::gridDays(typed);
    QCOMPARE(result.text, shown);
    QCOMPARE(int(result.value), value);
    // What the rule shows is itself accepted as it stands: setting the box again changes nothing.
    QCOMPARE(Preferences::gridDays(result.text), result);
}

void TestPreferences::languageFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The extension matches in any letter case but must end the name, which drops
    // "Italiano.ini.bak".
    for (const char *name : {"italiano.ini", "English.INI", "Deutsch.Ini", "leggimi.txt",
                             "Italiano.ini.bak", "zulu.ini"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name must not be listed as a language file.
    QVERIFY(QDir(dir.path()).mkdir("cartella.ini"));

    QCOMPARE(Preferences::languageFiles(dir.path()),
             (QStringList{"Deutsch.Ini", "English.INI", "italiano.ini", "zulu.ini"}));
    QCOMPARE(Preferences::languageFiles(dir.filePath("manca")), QStringList());
}

void TestPreferences::languageIndex()
{
    const QStringList files{"English.ini", "ITALIANO.ini", "italiano.ini"};
    QCOMPARE(Preferences::languageIndex(files, "italiano.ini"), 2); // the exact spelling wins
    // No entry has this exact spelling, so the first match ignoring case wins: index 1, ahead of
    // 2.
    QCOMPARE(Preferences::languageIndex(files, "Italiano.INI"), 1);
    QCOMPARE(Preferences::languageIndex(files, "Francais.ini"), -1);
    QCOMPARE(Preferences::languageIndex(files, ""), -1);
}

void TestPreferences::importaItems_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("items");
    QTest::addRow("each at the head") << QStringList{"Film", "Sport", "News"}
                                      << QStringList{"News", "Sport", "Film"};
    // "Film" goes in, the blank and "film" are skipped, "Sport" goes to the head, and the last
    // "Film" does not move the entry already there.
    QTest::addRow("empty words left out, a word listed once")
        << QStringList{"Film", "", "film", "Sport", "Film"} << QStringList{"Sport", "Film"};
    QTest::addRow("none") << QStringList{} << QStringList{};
}

void TestPreferences::importaItems()
{
    QFETCH(QStringList, words);
    QTEST(Preferences::importaItems(words), "items");
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "TestPreferences.moc"
