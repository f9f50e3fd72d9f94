/*
 * Checks that the language file set in the configuration decides the locale of the program. One
 * test maps file names to locales; the other goes through a start and reads the default locale and
 * the buttons of a message box on the screen. init makes a new program folder for a test function
 * or data row, and cleanup removes it and resets the locale.
 */
#include "app/Global.h"
#include "app/InterfaceLanguage.h"
#include "app/Language.h"
#include "platform/MessageSink.h"
#include "platform/ui/Dialogs.h"

#include "TestProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void localeOfLanguageFile_data();
    void localeOfLanguageFile();
    void startFollowsTheLanguage_data();
    void startFollowsTheLanguage();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestInterfaceLanguage::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
}

void TestInterfaceLanguage::cleanup()
{
    m_folder.reset();
    // The default locale belongs to the whole process, so a row that set Italian would otherwise
    // leave it to the next test.
    InterfaceLanguage::apply(QLocale::c());
}

void TestInterfaceLanguage::localeOfLanguageFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QLocale::Language>("language");

    QTest::addRow("the shipped Italian") << "Italiano.ini" << QLocale::Italian;
    QTest::addRow("the shipped English") << "English.ini" << QLocale::English;
    QTest::addRow("letter case does not count") << "ITALIANO.INI" << QLocale::Italian;
    QTest::addRow("a language's own name") << "Deutsch.ini" << QLocale::German;
    QTest::addRow("accented own name") << "Français.ini" << QLocale::French;
    QTest::addRow("an English name") << "Spanish.ini" << QLocale::Spanish;
    // A name that matches no language, and an empty one in the next row, both fall back to
    // Italian.
    QTest::addRow("a name of no language: Italian") << "Mia lingua.ini" << QLocale::Italian;
    QTest::addRow("no file set: Italian") << "" << QLocale::Italian;
}

void TestInterfaceLanguage::localeOfLanguageFile()
{
    QFETCH(QString, file);
    QFETCH(QLocale::Language, language);
    QCOMPARE(InterfaceLanguage::localeOf(file).language(), language);
}

void TestInterfaceLanguage::startFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cancel");   // the Cancel button of a message box
    QTest::addColumn<QString>("saturday"); // the weekday of 12/12/2026
    QTest::addColumn<QString>("shortDate");

    // Day and month are equal, so the short date reads the same in either order and checks the
    // two-digit year; the weekday and the button tell the languages apart.
    QTest::addRow("Italian") << "Italiano.ini"
                             << "Annulla"
                             << "sabato"
                             << "12/12/26";
    QTest::addRow("English") << "English.ini"
                             << "Cancel"
                             << "Saturday"
                             << "12/12/26";
}

/** A start with a language set: the message boxes' own buttons and every date follow it, as
 *  the user meets them after the next start. */
void TestInterfaceLanguage::startFollowsTheLanguage()
{
    QFETCH(QString, file);
    QFETCH(QString, cancel);
    QFETCH(QString, saturday);
    QFETCH(QString, shortDate);

    // The copy fails when the target exists, so a row needs the new folder from init. The file
    // must be there before loadAtStart looks for it.
    QVERIFY(QFile::copy(QStringLiteral(ORVANEL_LANGUAGES_DIR "/") + file,
                        m_folder->filePath(QStringLiteral("languages/") + file)));
    Global::Config.language = file;
    QCOMPARE(Language::loadAtStart(false), QString());

    // Qt counts weekdays from Monday as 1, so 6 is Saturday.
    QCOMPARE(QLocale().dayName(6, QLocale::LongFormat), saturday);
    QCOMPARE(QLocale().toString(QDate(2026, 12, 12), QLocale::ShortFormat), shortDate);

    // The program's own message box, really shown: read its buttons, then press Cancel.
    qunsetenv("ORVANEL_NONINTERACTIVE");
    Dialogs::install();
    QStringList buttons;
    // Must be set before msgBox, which blocks until it is answered; the timer fires inside the
    // box's own event loop.
    QTimer::singleShot(0, this, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text().remove(u'&');
        box->button(QMessageBox::Cancel)->click();
    });
    const int answer = msgBox(QStringLiteral("Continuare?"), MsgButtons::OkCancel);
    MessageSink::setProgramSink(nullptr);
    qputenv("ORVANEL_NONINTERACTIVE", "1");
    QCOMPARE(answer, int(MsgAnswer::Cancel));
    QVERIFY2(buttons.contains(cancel), qPrintable(buttons.join(u", ")));
}

QTEST_MAIN(TestInterfaceLanguage)
#include "TestInterfaceLanguage.moc"
