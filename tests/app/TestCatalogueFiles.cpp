/*
 * Checks the helpers behind choosing a catalogue file: which names count as catalogues, what a
 * folder lists, how folder and name are joined, and which folders are offered to start from. The
 * listing and start folder tests use a temporary folder, while the places come from the machine
 * the test runs on, so only general rules are checked for them.
 */
#include "app/CatalogueFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCatalogueFiles : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void list();
    void join_data();
    void join();
    void startFolder();
    void places();
};

void TestCatalogueFiles::matches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    // The extension counts in any letter case.
    for (const char *name : {"film.mdb", "FILM.MDB", "catalogo.db", "Catalogo.SQLite", "x.cfg",
                             "film.Db"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << true;
    // The extension must be the last one and exact, with a dot and a name before it: "notedb"
    // lacks the dot, ".db" the name.
    for (const char *name : {"film.mdb.bak", "film.dbx", "film", "notedb", "film.txt", ".db"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
}

void TestCatalogueFiles::matches()
{
    QFETCH(QString, name);
    QTEST(CatalogueFiles::matches(name), "listed");
}

void TestCatalogueFiles::list()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"zeta.db", "Alfa.MDB", "beta.sqlite", "note.txt", "config.cfg"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name would match must still be left out.
    QVERIFY(QDir(dir.path()).mkdir("cartella.db"));
    QCOMPARE(CatalogueFiles::list(dir.path()),
             (QStringList{"Alfa.MDB", "beta.sqlite", "config.cfg", "zeta.db"}));
    QCOMPARE(CatalogueFiles::list(dir.filePath("manca")), QStringList());
}

void TestCatalogueFiles::join_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addRow("a folder") << "/home/anna/film" << "/home/anna/film/catalogo.db";
    // Adding a separator blindly would give "//catalogo.db" here.
    QTest::addRow("the root already ends with one") << "/" << "/catalogo.db";
    QTest::addRow("a trailing separator") << "/media/disco/" << "/media/disco/catalogo.db";
}

void TestCatalogueFiles::join()
{
    QFETCH(QString, folder);
    QTEST(CatalogueFiles::join(folder, "catalogo.db"), "path");
}

void TestCatalogueFiles::startFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file itself need not exist, only its folder; otherwise the home folder is used.
    QCOMPARE(CatalogueFiles::startFolder(dir.filePath("catalogo.db")), dir.path());
    QCOMPARE(CatalogueFiles::startFolder(dir.filePath("manca/catalogo.db")), QDir::homePath());
    QCOMPARE(CatalogueFiles::startFolder("1"), QDir::homePath());
    QCOMPARE(CatalogueFiles::startFolder(""), QDir::homePath());
}

void TestCatalogueFiles::places()
{
    QStringList places = CatalogueFiles::places();
    QCOMPARE(places.value(0), QDir::homePath());
    QVERIFY(places.contains(QDir::rootPath()));
    // removeDuplicates returns how many entries it took out, so 0 means that no place is offered
    // twice.
    QCOMPARE(places.removeDuplicates(), 0);
    for (const QString &place : places)
        QVERIFY2(!place.startsWith("/proc") && !place.startsWith("/sys"), qPrintable(place));
}

QTEST_GUILESS_MAIN(TestCatalogueFiles)
#include "TestCatalogueFiles.moc"
