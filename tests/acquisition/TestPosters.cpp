/*
 * Checks how a poster taken by a page script becomes a file under Covers and a name in the
 * programme's record. The name builder is called directly with a table of channels and codes; the
 * other tests serve bytes for a poster address, write a section script, run it in a ScriptTestHost
 * and compare the record, the folders and the messages. Global::Config.Locandine is shared state,
 * so these tests set it themselves after building the host and before the run.
 */
#include "ScriptTestHost.h"
#include "acquisition/Posters.h"
#include "app/Global.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// The scripts, the served reply and the check on fetched addresses share this constant, so they
// cannot drift apart.
const QString kPoster = QStringLiteral("http://guida.test/locandina.jpg");

/** A script that takes a code from `code` and the poster from variable 07. */
QStringList posterScript(const QString &code, const QString &posterLine = "#TAKEPOSTER#=#07#")
{
    // The code goes through variable 01 and the address through 07. The last line puts "ran" in
    // variable 30, which shows afterwards that the section went on past the poster line.
    return {"#PUT#=" + code + "#01#", "#TAKECODE#=#01#", "#PUT#=" + kPoster + "#07#", posterLine,
            "#PUT#=ran#30#"};
}

// Encodes a real picture in memory. Its odd size of 4 by 3 lets realPictures recognise it after
// decoding.
QByteArray png()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPosters : public QObject
{
    Q_OBJECT

private slots:
    void posterName_data();
    void posterName();
    void savedUnderFreeNames();
    void whatIsNotSaved_data();
    void whatIsNotSaved();
    void realPictures();
    void folderProblems();
    void freeNameSearchEnds();
};

void TestPosters::posterName_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    // Channel and code are joined by an underscore, and the blank, the colon and the slash turn
    // into one underscore apiece.
    QTest::addRow("blank and reserved characters") << "TV Uno"
                                                   << "A:12/b"
                                                   << "TV_Uno_A_12_b";
    // Runs are not collapsed: the bracket, the blank and the "<" between x and y give three
    // underscores.
    QTest::addRow("the ten of old") << "Rete'4"
                                    << "(x) <y>*?"
                                    << "Rete_4__x___y___";
    QTest::addRow("backslash and control characters") << "Canale\\5"
                                                      << "a\tb\r\x01\x7f"
                                                      << "Canale_5_a_b___";
    QTest::addRow("C1 controls, the euro sign stays")
        << "Rai 1" << QString::fromUtf8("\u0081x\u009d\u20ac")
        << QString::fromUtf8("Rai_1__x_\u20ac");
    // Joined as ".._..", the two parts can no longer be read as a path to the parent folder.
    QTest::addRow("dots stay, the underscore keeps it a plain name") << ".."
                                                                     << ".."
                                                                     << ".._..";
    QTest::addRow("other characters stay") << "Rai 1"
                                           << "\u00e8\"|&"
                                           << "Rai_1_\u00e8\"|&";
    // The 102 characters of channel, underscore and code are cut from the end, so the code is lost
    // here. The expected text of a's alone holds while MaxNameLength is at most 100.
    QTest::addRow("long names are cut")
        << QString(100, u'a') << "b" << QString(Posters::MaxNameLength, u'a');
}

void TestPosters::posterName()
{
    QFETCH(QString, channel);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(Posters::posterName(channel, code), name);
}

void TestPosters::savedUnderFreeNames()
{
    ScriptTestHost h;
    Global::Config.Locandine = true;
    h.serve(kPoster, "PIC locandina");
    // Another spelling of the first name is the same name for the cards.
    h.folder.writeFile(QStringLiteral("Covers/tv_uno_a_12_b_1.JPG"), "gia' presente");
    h.writeSectionScript(posterScript("A:12/b"));
    QStringList names;
    // The same script runs three times over the same folder, so each run has to avoid the files
    // left by the ones before it.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(h.run(ScriptTestHost::Day, QStringLiteral("TV Uno")).outcome,
                 ScriptRunner::Outcome::Completed);
        names << h.record.text(RecordField::Cover);
        QVERIFY(h.record.isTaken(RecordField::Cover));
        QVERIFY(QFile::exists(h.folder.filePath("Covers/" + names.last())));
        // The scratch copy must be gone once the poster has its final name.
        QVERIFY(!QFile::exists(h.folder.filePath("TempDir/buffercover.jpg")));
    }
    // The first run finds the plain name free. The second finds it taken, and also number 1
    // because of the .JPG file written above, so it gets 2; the third gets 3.
    QCOMPARE(names,
             QStringList({"TV_Uno_A_12_b.jpg", "TV_Uno_A_12_b_2.jpg", "TV_Uno_A_12_b_3.jpg"}));
    QCOMPARE(h.messages(), QStringList());

    // "#SAVEDATA#" stores the name with the row. The operand starts right after the keyword,
    // so the "=" is not needed.
    h.writeSectionScript(posterScript("A:12/b", "#TAKEPOSTER##07#") << "#SAVEDATA#");
    h.run(ScriptTestHost::Day, QStringLiteral("TV Uno"));
    // This is the fourth save of the same channel and code, hence number 4.
    QCOMPARE(h.rows.rows.back().Immagine, QStringLiteral("TV_Uno_A_12_b_4.jpg"));
}

void TestPosters::whatIsNotSaved_data()
{
    QTest::addColumn<bool>("locandine");
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QByteArray>("served"); // empty: the address fails
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<bool>("ticked");
    // Tells whether the downloaded bytes stay behind in TempDir/buffercover.jpg.
    QTest::addColumn<bool>("scratchLeft");

    // With the setting off the address is not even fetched.
    QTest::addRow("Locandine off")
        << false << posterScript("X1") << QByteArray("PIC") << false << false << false;
    // Without a code there is no name to save under, so the picture stays in the scratch file
    // although the cover counts as taken.
    QTest::addRow("no code: shown and ticked, not saved")
        << true << posterScript("") << QByteArray("PIC") << true << true << true;
    QTest::addRow("the address fails")
        << true << posterScript("X1") << QByteArray() << true << false << false;
    // The bytes reach the scratch file before they are turned down as a picture, so the file is
    // left but the cover is not ticked.
    QTest::addRow("not a picture")
        << true << posterScript("X1") << QByteArray("<html>404</html>") << true << false << true;
    QTest::addRow("variable 51") << true << posterScript("X1", "#TAKEPOSTER#=#51#")
                                 << QByteArray("PIC") << false << false << false;
    // The section is written out because posterScript always puts the web address in variable 07.
    QTest::addRow("not a web address")
        << true
        << QStringList{"#PUT#=X1#01#", "#TAKECODE#=#01#", "#PUT#=file:///etc/hosts#07#",
                       "#TAKEPOSTER#=#07#", "#PUT#=ran#30#"}
        << QByteArray("PIC") << false << false << false;
}

void TestPosters::whatIsNotSaved()
{
    QFETCH(bool, locandine);
    QFETCH(QStringList, section);
    QFETCH(QByteArray, served);
    QFETCH(bool, fetched);
    QFETCH(bool, ticked);
    QFETCH(bool, scratchLeft);

    ScriptTestHost h;
    Global::Config.Locandine = locandine;
    // An address that is not served makes the fetch fail, which is what an empty value in the
    // table asks for.
    if (!served.isEmpty())
        h.serve(kPoster, served);
    h.writeSectionScript(section);
    h.run();
    QCOMPARE(h.messages(), QStringList());      // a poster never asks anything
    QCOMPARE(h.var(30), QStringLiteral("ran")); // nor stops the section
    QCOMPARE(h.fetchers.fetched.contains(kPoster), fetched);
    QCOMPARE(h.record.isTaken(RecordField::Cover), ticked);
    // The name stays empty in all rows, even where the cover is ticked: the tick and the name are
    // set independently.
    QCOMPARE(h.record.text(RecordField::Cover), QString());
    QCOMPARE(QFile::exists(h.folder.filePath("TempDir/buffercover.jpg")), scratchLeft);
    QCOMPARE(QDir(h.folder.filePath("Covers")).entryList(QDir::Files), QStringList());
    QCOMPARE(h.fetchers.refused, QStringList());
}

void TestPosters::realPictures()
{
    ScriptTestHost h;
    HeadlessCoverLoader loader;
    // The host keeps a plain pointer, so the loader must live through both runs and be set before
    // the first.
    h.host.covers = &loader;
    Global::Config.Locandine = true;
    h.serve(kPoster, png());
    h.writeSectionScript(posterScript("P1"));
    h.run();
    QCOMPARE(loader.image().size(), QSize(4, 3));
    QCOMPARE(h.record.text(RecordField::Cover), QStringLiteral("Rete_Aurora_P1.jpg"));

    // A broken picture keeps the one shown before and saves nothing.
    h.serve(kPoster, QByteArray("\x89PNG\r\n\x1a\n rotto", 14));
    h.writeSectionScript(posterScript("P2"));
    h.run();
    QCOMPARE(loader.image().size(), QSize(4, 3));
    // The name from P1 is gone too, so a run does not inherit the cover of the one before.
    QCOMPARE(h.record.text(RecordField::Cover), QString());
    QVERIFY(!h.record.isTaken(RecordField::Cover));
}

void TestPosters::folderProblems()
{
    {
        // A missing folder is made.
        ScriptTestHost h;
        Global::Config.Locandine = true;
        QVERIFY(QDir(h.folder.filePath("Covers")).removeRecursively());
        h.serve(kPoster, "PIC");
        h.writeSectionScript(posterScript("M1"));
        h.run();
        QCOMPARE(h.record.text(RecordField::Cover), QStringLiteral("Rete_Aurora_M1.jpg"));
        QVERIFY(QFile::exists(h.folder.filePath("Covers/Rete_Aurora_M1.jpg")));
    }
    {
        // A folder that cannot be made: no file, so no name in the record.
        ScriptTestHost h;
        Global::Config.Locandine = true;
        QVERIFY(QDir(h.folder.filePath("Covers")).removeRecursively());
        // A plain file with the folder's name keeps the folder from being made. The real folder
        // has to be removed first, or this file could not be written.
        QVERIFY(h.folder.writeFile("Covers", "un file, non una cartella"));
        h.serve(kPoster, "PIC");
        h.writeSectionScript(posterScript("M1"));
        h.run();
        QCOMPARE(h.record.text(RecordField::Cover), QString());
        QVERIFY(h.record.isTaken(RecordField::Cover)); // it was fetched and shown
        // The picture could not be moved to its place, so the scratch copy remains.
        QVERIFY(QFile::exists(h.folder.filePath("TempDir/buffercover.jpg")));
    }
}

void TestPosters::freeNameSearchEnds()
{
    ScriptTestHost h;
    Global::Config.Locandine = true;
    QVERIFY(h.folder.writeFile("Covers/Rete_Aurora_F.jpg", ""));
    // Together with the plain name above, this takes all numbers from 1 to MaxNumber, so the
    // search has to give up instead of counting on.
    for (int n = 1; n <= Posters::MaxNumber; ++n) {
        QFile file(h.folder.filePath(QStringLiteral("Covers/Rete_Aurora_F_%1.jpg").arg(n)));
        // Opening for writing is enough to create an empty file; it is closed when the object goes
        // out of scope.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    h.serve(kPoster, "PIC");
    h.writeSectionScript(posterScript("F"));
    h.run();
    QCOMPARE(h.record.text(RecordField::Cover), QString()); // every name taken: dropped
    QCOMPARE(h.var(30), QStringLiteral("ran"));
}

// No window is needed: QImage encodes and decodes without a GUI application.
QTEST_GUILESS_MAIN(TestPosters)
#include "TestPosters.moc"
