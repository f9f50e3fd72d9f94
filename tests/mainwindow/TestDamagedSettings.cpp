// A start whose second settings file (config2.cfg, which holds the language) is missing, damaged or
// holds no language, or whose language file cannot be read: the main window comes up in Italian,
// and one message names the file.
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"
#include "app/Global.h"
#include "app/Language.h"
#include "app/StartProcedure.h"
#include "app/Views.h"
#include "mainwindow/FrmMain.h"
#include "platform/ProcessEnd.h"
#include "platform/UserSettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

/** Every caption of the main window's menu bar and tool bars, in order. */
QStringList captions(FrmMain *window)
{
    QStringList texts;
    for (QAction *menu : window->menuBar()->actions())
        texts << menu->text();
    for (QToolBar *bar : {window->Toolbar1, window->Toolbar2, window->Toolbar3}) {
        for (QAction *button : bar->actions())
            texts << button->text() + u'|' + button->toolTip();
    }
    return texts;
}

/** The positions of the captions with an empty part (a separator has no text). */
QList<int> emptyParts(const QStringList &captions)
{
    QList<int> positions;
    for (int i = 0; i < captions.size(); ++i) {
        if (captions.at(i).isEmpty() || captions.at(i).startsWith(u'|')
            || captions.at(i).endsWith(u'|'))
            positions << i;
    }
    return positions;
}

/** A database file of one page per table, with a second page (the table's) overwritten. */
QByteArray withDamagedTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    for (qsizetype i = 4096; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
    return bytes;
}

} // namespace

class TestDamagedSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsInItalian_data();
    void startsInItalian();
    void languageFileThatCannotBeRead_data();
    void languageFileThatCannotBeRead();

private:
    /** Starts as the program does, up to the main window; the messages it showed. */
    QStringList startProgram();

    QStringList m_italian;
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingMessageSink> m_messages;
    std::unique_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<StartProcedure> m_start;
};

void TestDamagedSettings::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QFile::copy(ORVANEL_DATA_DIR "/languages/Italiano.ini",
                        m_folder->filePath("languages/Italiano.ini")));
    UserSettings::set("Orvanel", "Options", "FirstTime", "False");
    m_messages = std::make_unique<RecordingMessageSink>();
    m_launcher = std::make_unique<RecordingLauncher>();
    ProcessEnd::setHandler([](int) {});
}

void TestDamagedSettings::cleanup()
{
    if (auto *window
        = qobject_cast<FrmMain *>(Views::windowArea() ? Views::windowArea()->window() : nullptr))
        delete window;
    if (m_start)
        m_start->releaseInstanceLock();
    m_start.reset();
    ProcessEnd::setHandler({});
    m_launcher.reset();
    m_messages.reset();
    m_folder.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDamagedSettings::initTestCase()
{
    // The captions of a start with every file whole.
    init();
    QCOMPARE(startProgram(), QStringList());
    m_italian = captions(qobject_cast<FrmMain *>(Views::windowArea()->window()));
    QVERIFY(m_italian.contains("&Database"));
    cleanup();
}

QStringList TestDamagedSettings::startProgram()
{
    StartRoads roads;
    roads.loadLanguage = [] {
        const QString failure = Language::loadAtStart(false);
        if (!failure.isEmpty())
            msgBox(failure);
    };
    roads.showMainWindow = [] {
        FrmMain::showMainWindow({});
    };
    m_start = std::make_unique<StartProcedure>(std::move(roads));
    m_start->Main({});
    // The messages of files refused during the start come from the event loop.
    QCoreApplication::processEvents();
    return m_messages->texts();
}

void TestDamagedSettings::startsInItalian_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addRow("missing") << "missing";
    QTest::addRow("empty") << "empty";
    QTest::addRow("not a database") << "not a database";
    QTest::addRow("a damaged table") << "a damaged table";
    QTest::addRow("without its table") << "without its table";
    QTest::addRow("no language in a whole file") << "no language";
}

void TestDamagedSettings::startsInItalian()
{
    QFETCH(QString, damage);
    const QString path = m_folder->filePath("database/config2.cfg");
    if (damage == "no language") {
        QVERIFY(QSqlQuery(m_folder->db(DbFile::Config2)).exec("UPDATE Config SET language = ''"));
    } else if (damage == "without its table") {
        QVERIFY(QSqlQuery(m_folder->db(DbFile::Config2)).exec("DROP TABLE Config"));
        QVERIFY(QSqlQuery(m_folder->db(DbFile::Config2)).exec("CREATE TABLE Altro (x)"));
    }
    Database::closeAll();
    QByteArray bytes;
    if (damage == "a damaged table")
        bytes = withDamagedTable(path);
    else if (damage == "not a database")
        bytes = QByteArray("Questo file non e' un database.\r\n").repeated(40);
    if (damage != "no language" && damage != "without its table") {
        QVERIFY(QFile::remove(path));
        if (damage != "missing")
            QVERIFY(m_folder->writeFile("database/config2.cfg", bytes));
    }

    const QStringList messages = startProgram();
    auto *window = qobject_cast<FrmMain *>(Views::windowArea()->window());
    QVERIFY(window);
    QCOMPARE(captions(window), m_italian);
    QCOMPARE(Global::Config.language, QStringLiteral("Italiano.ini"));
    // One message, naming the file.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(path), qPrintable(messages.first()));
}

void TestDamagedSettings::languageFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addRow("missing") << "missing";
    QTest::addRow("empty") << "empty";
    QTest::addRow("unreadable") << "unreadable";
    QTest::addRow("ends inside its head") << "head";
    QTest::addRow("ends after 30 texts") << "short";
    QTest::addRow("texts left empty") << "gaps";
}

void TestDamagedSettings::languageFileThatCannotBeRead()
{
    // The setting names English.ini, which the folder does not hold whole.
    QFETCH(QString, damage);
    QVERIFY(QSqlQuery(m_folder->db(DbFile::Config2))
                .exec("UPDATE Config SET language = 'English.ini'"));
    Database::closeAll();
    QFile shipped(ORVANEL_DATA_DIR "/languages/English.ini");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = shipped.readAll().split('\n');
    const auto firstLines = [&lines](int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += lines.at(i) + '\n';
        return bytes;
    };
    const QString path = m_folder->filePath("languages/English.ini");
    if (damage == "empty")
        QVERIFY(m_folder->writeFile("languages/English.ini", {}));
    else if (damage == "unreadable")
        QVERIFY(QDir().mkpath(path)); // a folder of that name: root reads any file
    else if (damage == "head")
        QVERIFY(m_folder->writeFile("languages/English.ini", firstLines(10)));
    else if (damage == "short")
        QVERIFY(m_folder->writeFile("languages/English.ini", firstLines(19 + 30)));
    else if (damage == "gaps") {
        // A whole file made before some entries existed: the menus' lines carry no text.
        QByteArray bytes;
        for (int i = 0; i < lines.size() - 1; ++i) {
            const bool menu = i >= 19 + 41 && i <= 19 + 45;
            bytes += (menu ? lines.at(i).left(7) + '\r' : lines.at(i)) + '\n';
        }
        QVERIFY(m_folder->writeFile("languages/English.ini", bytes));
    }

    const QStringList messages = startProgram();
    auto *window = qobject_cast<FrmMain *>(Views::windowArea()->window());
    QVERIFY(window);
    const QStringList shown = captions(window);
    // The setting stays as chosen: the file may come back.
    QCOMPARE(Global::Config.language, QStringLiteral("English.ini"));
    const int menus = int(window->menuBar()->actions().size());
    QCOMPARE(shown.mid(0, menus), m_italian.mid(0, menus));
    QCOMPARE(emptyParts(shown), emptyParts(m_italian));
    if (damage == "short" || damage == "gaps") {
        // The file's own texts stay, and so do its dates; only what it lacks is Italian.
        QVERIFY(shown != m_italian);
        QCOMPARE(QLocale().dayName(6), QStringLiteral("Saturday"));
    } else {
        QCOMPARE(shown, m_italian);
        QCOMPARE(QLocale().dayName(6), QStringLiteral("sabato"));
    }
    if (damage == "gaps") {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        return;
    }
    // One message, naming the file, pointing to a menu that is shown.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(path), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains("Configura > Preferenze"), qPrintable(messages.first()));
}

QTEST_MAIN(TestDamagedSettings)
#include "TestDamagedSettings.moc"
