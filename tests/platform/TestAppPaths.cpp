/*
 * Checks that AppPaths turns relative paths with backslashes and any letter case into real paths
 * under the program folder. init builds a small folder with mixed-case names and points AppPaths
 * at it, the rows of resolves look names up there, and cleanup clears the setting. programFolders
 * works in a folder of its own.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void resolves_data();
    void resolves();
    void programFolders();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppPaths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath("database"));
    QVERIFY(root.mkpath("Loghitv"));
    // An empty file is enough, since only its name is looked up.
    QFile f(root.filePath("database/Orvanel.cfg"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QFile logo(root.filePath("Loghitv/12.GIF"));
    QVERIFY(logo.open(QIODevice::WriteOnly));
    // The trailing slash is part of the test: resolves expects programFolder() to return the path
    // without it.
    AppPaths::setProgramFolder(m_dir->path() + "/");
}

void TestAppPaths::cleanup()
{
    AppPaths::setProgramFolder(QString());
}

void TestAppPaths::resolves_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");
    QTest::addRow("exact") << "\\database\\Orvanel.cfg" << "database/Orvanel.cfg";
    QTest::addRow("lower case file") << "\\database\\orvanel.cfg" << "database/Orvanel.cfg";
    QTest::addRow("folder in other case") << "\\loghitv\\12.gif" << "Loghitv/12.GIF";
    QTest::addRow("missing file keeps its name") << "\\database\\New.cfg" << "database/New.cfg";
    // init creates no TempDir, so this spelling cannot come from the disk; AppPaths has to know
    // it. The same holds for Covers.
    QTest::addRow("missing known folder canonical") << "\\tempdir\\html.txt" << "TempDir/html.txt";
    QTest::addRow("folder with trailing separator") << "\\COVERS\\" << "Covers/";
    QTest::addRow("forward slashes") << "/database/ORVANEL.CFG" << "database/Orvanel.cfg";
    QTest::addRow("nested known folder") << "\\highlights\\Restanti\\a.htm"
                                         << "highlights/restanti/a.htm";
}

void TestAppPaths::resolves()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    QCOMPARE(AppPaths::programFolder(), QDir::cleanPath(m_dir->path()));
    QCOMPARE(AppPaths::path(relative), m_dir->path() + "/" + expected);
}

void TestAppPaths::programFolders()
{
    QTemporaryDir dir;
    QVERIFY(AppPaths::createProgramFolders(dir.path()));
    for (const char *f : {"database", "TempDir", "highlights/restanti", "tv/restanti", "Covers"})
        QVERIFY2(QDir(dir.filePath(QString::fromLatin1(f))).exists(), f);
    QCOMPARE(AppPaths::canonicalFolderName("TEMPDIR"), QStringLiteral("TempDir"));
    // A name that is not a known folder comes back unchanged.
    QCOMPARE(AppPaths::canonicalFolderName("other"), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "TestAppPaths.moc"
