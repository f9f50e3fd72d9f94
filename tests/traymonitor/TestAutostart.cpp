/*
 * Checks where the tray program's autostart entry lies, how a program path is quoted in it, and
 * that the entry can be written, read back and removed. init() points XDG_CONFIG_HOME into a fresh
 * temporary folder before each test function or data row, and the paths follow from that variable.
 * cleanup() puts the variable back before the folder goes.
 */
#include "traymonitor/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entryFolder();
    void execQuoting_data();
    void execQuoting();
    void writtenAndRemoved();
    void unwritable();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // An unset variable is put back as an empty one, which entryPath() treats alike, as
    // entryFolder() checks.
    QByteArray m_savedConfig;
};

void TestAutostart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    // The "config" folder is only named here, not created, so writtenAndRemoved() also covers
    // writing when no parent folder exists yet.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath("config")));
}

void TestAutostart::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    m_dir.reset();
}

void TestAutostart::entryFolder()
{
    QCOMPARE(Autostart::entryPath(), m_dir->filePath("config/autostart/OrvanelMonitor.desktop"));
    // The base directory rules: unset, empty or relative means ~/.config.
    const QString home = QDir::homePath() + "/.config/autostart/OrvanelMonitor.desktop";
    for (const char *value : {"", "relative/config"}) {
        qputenv("XDG_CONFIG_HOME", value);
        QCOMPARE(Autostart::entryPath(), home);
    }
    // The loop can only set values; unset is a state of its own and needs this separate step.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Autostart::entryPath(), home);
}

void TestAutostart::execQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec"); // the Exec value as it stands in the file
    QTest::addRow("plain") << "/opt/orvanel/OrvanelMonitor"
                           << R"("/opt/orvanel/OrvanelMonitor")";
    QTest::addRow("blanks") << "/home/anna/Programmi TV/OrvanelMonitor"
                            << R"("/home/anna/Programmi TV/OrvanelMonitor")";
    // Quoting puts one backslash before each of these characters, and the value's own escapes
    // double it: $HOME stands in the file as \\$HOME. A backslash in the path goes from one to two
    // to four.
    QTest::addRow("quote, backtick, dollar")
        << R"(/home/a/"tv" `x` $HOME/OrvanelMonitor)"
        << R"("/home/a/\\"tv\\" \\`x\\` \\$HOME/OrvanelMonitor")";
    // A backslash is escaped by the quoting and then again by the value's own escapes.
    QTest::addRow("backslash") << R"(/home/a/b\c/OrvanelMonitor)"
                               << R"("/home/a/b\\\\c/OrvanelMonitor")";
    // A single percent sign would begin a field code in an Exec value, so 100% is written as
    // 100%%.
    QTest::addRow("percent") << "/home/a/100%/OrvanelMonitor"
                             << R"("/home/a/100%%/OrvanelMonitor")";
    QTest::addRow("accents") << "/home/niccolò/tv/OrvanelMonitor"
                             << R"("/home/niccolò/tv/OrvanelMonitor")";
}

void TestAutostart::execQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString text = QString::fromUtf8(Autostart::entryText(program));
    // The line breaks on both sides pin the whole line, so anything left over after the closing
    // quote fails too.
    QVERIFY2(text.contains("\nExec=" + exec + "\n"), qPrintable(text));
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    // The same row is used backwards: parsing the quoted value must give exactly the path it was
    // made from.
    QCOMPARE(Autostart::execProgram(exec), std::optional<QString>(program));
}

void TestAutostart::writtenAndRemoved()
{
    const QString program = "/home/anna/Programmi TV/OrvanelMonitor";
    QString error;
    QVERIFY2(Autostart::write(program, &error), qPrintable(error));
    QVERIFY(QFile::exists(Autostart::entryPath()));
    QCOMPARE(Autostart::read(), std::optional<QString>(program));
    // Written again from another folder, it names the new one.
    QVERIFY(Autostart::write("/srv/tv/OrvanelMonitor"));
    QCOMPARE(Autostart::read(), std::optional<QString>("/srv/tv/OrvanelMonitor"));

    QVERIFY2(Autostart::remove(&error), qPrintable(error));
    QVERIFY(!QFile::exists(Autostart::entryPath()));
    QCOMPARE(Autostart::read(), std::nullopt);
    // Removing what is not there is no failure.
    QVERIFY(Autostart::remove());
}

void TestAutostart::unwritable()
{
    // The autostart folder's place is taken by a file.
    QVERIFY(QDir().mkpath(m_dir->filePath("config")));
    // A plain file where a folder is needed makes write() fail whatever the user's permissions,
    // even for root.
    QFile blocker(m_dir->filePath("config/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!Autostart::write("/opt/orvanel/OrvanelMonitor", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(Autostart::read(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "TestAutostart.moc"
