/*
 * Checks how the tray program's options are read from stored text and written back. Each test has
 * its own program folder with settings of its own, fills or loads a MonitorState, and compares it
 * with what UserSettings holds.
 */
#include "TestProgramFolder.h"
#include "platform/UserSettings.h"
#include "traymonitor/MonitorSettings.h"

#include <QTest>

class TestMonitorSettings : public QObject
{
    Q_OBJECT

private slots:
    void optionAsStored_data();
    void optionAsStored();
    void savedOptionsReadBack();
};

// Case does not matter and a number is true unless it is zero, so "-1" and "2" are true. Other
// text and the empty string are false, while a missing setting is true.
void TestMonitorSettings::optionAsStored_data()
{
    QTest::addColumn<QString>("stored"); // null: no setting
    QTest::addColumn<bool>("expected");
    QTest::addRow("missing") << QString() << true;
    QTest::addRow("True") << "True" << true;
    QTest::addRow("False") << "False" << false;
    QTest::addRow("true") << "true" << true;
    QTest::addRow("FALSE") << "FALSE" << false;
    QTest::addRow("-1") << "-1" << true;
    QTest::addRow("0") << "0" << false;
    QTest::addRow("2") << "2" << true;
    QTest::addRow("abc") << "abc" << false;
    QTest::addRow("empty") << "" << false;
}

void TestMonitorSettings::optionAsStored()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    for (const char *key : {"LoadAtStart", "AutoDownload", "CheckTV"}) {
        // The "empty" row is not null, so it is stored as an empty value and stays distinct from
        // "missing".
        if (!stored.isNull())
            UserSettings::set("OrvanelMonitor", "Options", key, stored);
    }
    MonitorState state;
    // Starting from the opposite value makes the test fail if loading leaves an option untouched.
    state.LoadAtStart = state.AutoDownload = state.CheckTV = !expected;
    MonitorSettings::CARICA_IMPOSTAZIONI(state);
    QCOMPARE(state.LoadAtStart, expected);
    QCOMPARE(state.AutoDownload, expected);
    QCOMPARE(state.CheckTV, expected);
}

void TestMonitorSettings::savedOptionsReadBack()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    // The main program's path is stored under its own name, "Orvanel", and loading takes it from
    // there.
    UserSettings::set("Orvanel", "Options", "EXEFile", "/opt/Orvanel tv/Orvanel");
    MonitorState state;
    state.LoadAtStart = false;
    state.AutoDownload = true;
    state.CheckTV = false;
    MonitorSettings::SALVA_IMPOSTAZIONI(state);
    QCOMPARE(UserSettings::get("OrvanelMonitor", "Options", "LoadAtStart"),
             QStringLiteral("False"));
    QCOMPARE(UserSettings::get("OrvanelMonitor", "Options", "AutoDownload"),
             QStringLiteral("True"));

    // A fresh state, so the values below can only come from the settings or the defaults.
    MonitorState loaded;
    MonitorSettings::CARICA_IMPOSTAZIONI(loaded);
    QCOMPARE(loaded.EXEFile, QStringLiteral("/opt/Orvanel tv/Orvanel"));
    QCOMPARE(loaded.LoadAtStart, false);
    QCOMPARE(loaded.AutoDownload, true);
    QCOMPARE(loaded.CheckTV, false);
    // The main program's own settings are only read.
    QCOMPARE(UserSettings::get("OrvanelMonitor", "Options", "EXEFile", "none"),
             QStringLiteral("none"));
}

QTEST_GUILESS_MAIN(TestMonitorSettings)
#include "TestMonitorSettings.moc"
