#include "app/ConfigStore.h"
#include "app/Global.h"
#include "app/Language.h"

#include "Fakes.h"
#include "TestProgramFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

using Checks = QMap<int, QString>;

namespace {

/**
 * The entries that some window or message reads, by the window that reads them. A shipped
 * language file fills every one of them and leaves every other entry empty.
 */
QSet<int> usedEntries()
{
    QSet<int> used;
    auto range = [&used](int first, int last) {
        for (int n = first; n <= last; ++n)
            used.insert(n);
    };
    range(5, 14);    // main window: icon tooltips, category title, tree and list titles
    range(16, 61);   // main window: categories, toolbars, menus
    range(63, 63);   // main window: About item
    range(65, 70);   // main window: contact items, channel-file download
    range(72, 82);   // channel selection window (and 56, its caption)
    range(83, 85);   // post-import window
    range(86, 89);   // channel selection messages
    range(90, 94);   // highlights window (with 26, 27, 53)
    range(95, 101);  // watch list and favourites windows
    range(102, 123); // programme card, its locate refusal and film export messages
    range(124, 138); // preferences window (and 185)
    range(142, 146); // card windows' back and forward; report labels
    range(147, 153); // search window
    range(154, 156); // day grid: rebuild button, build progress
    range(157, 160); // day-card window's labels and import button
    range(161, 161); // tip of the day caption
    range(162, 163); // day-card window's missing-folder message
    range(164, 167); // tip of the day
    range(168, 169); // wait window heading; configuration save message
    range(175, 178); // new-version message; clean-up question
    range(185, 186); // preferences' grid switch; grid progress notice
    range(187, 187); // main window's status bar during a download
    range(188, 190); // tooltips of the buttons that do nothing in their window
    range(191, 191); // download: the channel-days that did not come
    return used;
}

/** A language file: 19 head lines, then `lines` text lines "Tnnn = text nnn" with the given
 *  lines replaced (each without its line end), every line ended by `eol`. */
QByteArray languageFile(const QMap<int, QByteArray> &replaced = {}, int lines = 250,
                        const QByteArray &eol = "\r\n")
{
    QByteArray bytes;
    for (int i = 1; i <= Language::HeadItems; ++i)
        bytes += "head line " + QByteArray::number(i) + eol;
    for (int n = 0; n < lines; ++n) {
        const QByteArray number = QByteArray::number(n).rightJustified(3, '0');
        bytes += replaced.value(n, "T" + number + " = text " + number) + eol;
    }
    return bytes;
}

QString text(int n)
{
    return QStringLiteral("text %1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadFile_data();
    void loadFile();
    void shippedFiles_data();
    void shippedFiles();
    void shippedDefaultIsShipped();
    void failureReport_data();
    void failureReport();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestLanguage::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
}

void TestLanguage::cleanup()
{
    m_folder.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLanguage::loadFile_data()
{
    QTest::addColumn<QByteArray>("bytes"); // written as languages/Lingua.ini
    QTest::addColumn<QString>("language"); // Config.language
    QTest::addColumn<int>("filled");
    QTest::addColumn<Checks>("checks");

    const QString file = QStringLiteral("Lingua.ini");
    QByteArray line900;
    for (int i = 0; i < 900; ++i)
        line900 += char('A' + i % 26);

    QTest::addRow("prefix cut whatever it holds")
        << languageFile({{0, "T000 = Hello"}, {1, "x,\"y\" !Hello"}, {2, "       Hello, world "}})
        << file << 250
        << Checks{{0, "Hello"}, {1, "Hello"}, {2, "Hello, world "}, {3, text(3)}, {249, text(249)}};
    QTest::addRow("seven characters or fewer give an empty entry")
        << languageFile({{0, "T000 = "}, {1, "T001"}, {2, ""}}) << file << 250
        << Checks{{0, ""}, {1, ""}, {2, ""}, {3, text(3)}};
    QTest::addRow("900 characters keep 8 to 827")
        << languageFile({{10, line900}}) << file << 250
        << Checks{{10, QString::fromLatin1(line900.mid(7, 820))}, {11, text(11)}};
    QTest::addRow("only 100 text lines")
        << languageFile({}, 100) << file << 100 << Checks{{99, text(99)}, {100, ""}, {249, ""}};
    QTest::addRow("nothing after the 250th line is read")
        << languageFile({}, 270) << file << 250 << Checks{{249, text(249)}, {250, "untouched"}};
    QTest::addRow("last line without a line end")
        << languageFile().chopped(2) << file << 250 << Checks{{249, text(249)}};
    QTest::addRow("file ends inside the head")
        << QByteArray("one\r\ntwo\r\nthree\r\n") << file << 0 << Checks{{0, ""}};
    QTest::addRow("missing file") << QByteArray() << QStringLiteral("Assente.ini") << 0
                                  << Checks{{0, ""}, {5, ""}};
    QTest::addRow("empty language setting") << languageFile() << QString() << 0 << Checks{{0, ""}};
    QTest::addRow("file name in another letter case")
        << languageFile() << QStringLiteral("LINGUA.INI") << 250 << Checks{{5, text(5)}};
    QTest::addRow("CR alone ends a line")
        << languageFile({}, 250, "\r") << file << 250 << Checks{{0, text(0)}, {249, text(249)}};
    QTest::addRow("bare LF stays inside its line")
        << languageFile({{5, "T005 = one\ntwo"}}) << file << 250
        << Checks{{5, "one\ntwo"}, {6, text(6)}, {249, text(249)}};

    // 19 head items over 10 lines: commas split items, quotes keep them together.
    QByteArray head = "\"Orvanel, lingua\", Italiano, 8.1\r\n" // 3 items
                      "a,b,c,d\r\n"                            // 4
                      "\"x, \"\"y\"\r\n";                      // 1 (quote ends the item)
    for (int i = 0; i < 11; ++i)
        head += "  padded " + QByteArray::number(i) + "  \r\n";
    QTest::addRow("head items with commas and quotes")
        << head + languageFile().mid(languageFile().indexOf("T000")) << file << 250
        << Checks{{0, text(0)}, {249, text(249)}};

    QTest::addRow("Windows-1252 bytes")
        << languageFile({{0, "T000 = 5 \x80 l\x92\xE0ncora"}}) << file << 250
        << Checks{{0, QStringLiteral("5 \u20AC l\u2019\u00E0ncora")}};
}

void TestLanguage::loadFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, language);
    QFETCH(int, filled);
    QFETCH(Checks, checks);

    if (!bytes.isNull())
        QVERIFY(m_folder->writeFile(QStringLiteral("languages/Lingua.ini"), bytes));
    Global::Config.language = language;
    Global::LANG[250] = QStringLiteral("untouched");

    const LanguageLoad result = Global::CARICA_LINGUA();

    QCOMPARE(result.filled, filled);
    QCOMPARE(result.complete, filled == Language::TextLines);
    QCOMPARE(result.reason.isEmpty(), result.complete);
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        QCOMPARE(Global::LANG[it.key()], it.value());
    // Entries the load did not reach stay as they were: empty.
    for (int n = filled; n < Language::TextLines; ++n)
        QVERIFY2(Global::LANG[n].isEmpty(), qPrintable(QString::number(n)));
    QCOMPARE(Global::LANG[250], QStringLiteral("untouched"));
}

void TestLanguage::shippedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Italiano") << QStringLiteral("Italiano.ini");
    QTest::newRow("English") << QStringLiteral("English.ini");
}

void TestLanguage::shippedFiles()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral(ORVANEL_LANGUAGES_DIR "/") + name;

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Exactly head and text lines, each ended by CR LF and nothing else.
    QCOMPARE(bytes.count("\r\n"), Language::HeadItems + Language::TextLines);
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));

    // Every text line carries its own number, so a lost or doubled line cannot shift the rest.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    for (int n = 0; n < Language::TextLines; ++n) {
        const QByteArray prefix = "T" + QByteArray::number(n).rightJustified(3, '0') + " = ";
        QVERIFY2(lines.at(Language::HeadItems + n).startsWith(prefix), prefix.constData());
    }

    Language::Table table;
    const LanguageLoad result = Language::load(path, table);
    QVERIFY2(result.complete, qPrintable(result.reason));
    const QSet<int> used = usedEntries();
    for (int n = 0; n < Global::LangEntries; ++n) {
        const QString what = QStringLiteral("entry %1: \"%2\"").arg(n).arg(table[n]);
        QVERIFY2(used.contains(n) != table[n].isEmpty(), qPrintable(what));
        // A file saved as UTF-8 by mistake shows up as "Ã" pairs.
        QVERIFY2(!table[n].contains(u'\u00C3'), qPrintable(what));
        QVERIFY2(table[n] == table[n].trimmed() || n == 119 || n == 162 || n == 163,
                 qPrintable(what));
    }
    // Texts the program joins to a number or a path keep the blank between them.
    QVERIFY(table[119].endsWith(u' '));
    QVERIFY(table[162].endsWith(u' '));
    QVERIFY(table[163].startsWith(u' '));
}

void TestLanguage::shippedDefaultIsShipped()
{
    Global::CARICA_CONFIGURAZIONE();
    QCOMPARE(Global::Config.language, QStringLiteral("Italiano.ini"));
    QVERIFY(QFile::exists(QStringLiteral(ORVANEL_LANGUAGES_DIR "/") + Global::Config.language));
}

void TestLanguage::failureReport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<bool>("reported"); // one warning logged
    QTest::addColumn<bool>("boxed");    // and a message for the user

    QTest::addRow("interactive, complete file") << languageFile() << false << false << false;
    QTest::addRow("interactive, missing file") << QByteArray() << false << true << true;
    QTest::addRow("interactive, short file") << languageFile({}, 40) << false << true << true;
    QTest::addRow("unattended, missing file") << QByteArray() << true << true << false;
    QTest::addRow("unattended, short file") << languageFile({}, 40) << true << true << false;
}

void TestLanguage::failureReport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unattended);
    QFETCH(bool, reported);
    QFETCH(bool, boxed);

    if (!bytes.isNull())
        QVERIFY(m_folder->writeFile(QStringLiteral("languages/Lingua.ini"), bytes));
    Global::Config.language = QStringLiteral("Lingua.ini");
    const QString path = m_folder->filePath(QStringLiteral("languages/Lingua.ini"));

    RecordingMessageSink boxes;
    if (reported)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^lingua: .*")
                                                              + QRegularExpression::escape(path)));
    else
        QTest::failOnWarning(QRegularExpression(QStringLiteral("lingua")));
    const QString message = Language::loadAtStart(unattended);

    QCOMPARE(!message.isEmpty(), boxed);
    if (boxed)
        QVERIFY(message.contains(path));
    // The caller decides how to show it: the load itself asks nobody.
    QVERIFY(boxes.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "TestLanguage.moc"
