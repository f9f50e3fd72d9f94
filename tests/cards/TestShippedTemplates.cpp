/*
 * Checks the pages, card templates and mark pictures in the data directory against the code that
 * reads them. Page bytes pass through checkShippedPage first, so a missing file or a wrong
 * encoding shows before any parsing or layout. Card templates are then filled through CardPage and
 * shown in a CardBrowser, where links and line breaks are read from the laid-out document. The
 * layout checks wait for an exposed window of a fixed width, because where a line breaks depends
 * on that width.
 */
#include "app/ui/SharedPictures.h"
#include "cards/CardBrowser.h"
#include "cards/CardPage.h"
#include "cards/CardTemplate.h"
#include "platform/HtmlPage.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// QStringLiteral pastes a prefix onto its argument, so the macro has to expand to a string literal
// and not to an expression.
const QString kData = QStringLiteral(ORVANEL_DATA_DIR);

// A file that cannot be opened gives an empty array, which the first check of checkShippedPage
// turns into a failure.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Line ends are CR LF throughout, and the page says it is Windows-1252. */
void checkShippedPage(const QByteArray &bytes)
{
    QVERIFY(!bytes.isEmpty());
    // Equal counts mean that no line feed stands alone, and the next check says the same for
    // carriage returns. A page with one CR LF and one bare LF counts two line feeds against one
    // pair and fails.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QCOMPARE(HtmlPage::declaredCharset(bytes), QStringLiteral("windows-1252"));
}

// Day, channel and position are the parts of the key that cardTemplates expects in a link, so
// position 4 gives 20260314#Canale d'Italia#4. The apostrophe in the channel name also tests that
// the key survives being written into the page.
CardRecord programme(const QString &title, const QString &position)
{
    CardRecord r;
    r.hasData = true;
    r.data = QStringLiteral("20260314");
    r.ora = QStringLiteral("21:25");
    r.titolo = title;
    r.palinsesto = QStringLiteral("Canale d'Italia");
    r.numerazione = position;
    r.type = QStringLiteral("Film");
    r.descrizione = QStringLiteral("Una trama.");
    return r;
}

} // namespace

class TestShippedTemplates : public QObject
{
    Q_OBJECT

private slots:
    void cardTemplates_data();
    void cardTemplates();
    void startPages_data();
    void startPages();
    void myTvTemplates_data();
    void myTvTemplates();
    void markPicturesAreTheCards_data();
    void markPicturesAreTheCards();
};

void TestShippedTemplates::cardTemplates_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("report");
    for (const QString &folder : {QStringLiteral("htmlcards"), QStringLiteral("htmlricerche"),
                                  QStringLiteral("htmlreport")}) {
        const QStringList names
            = QDir(kData + u'/' + folder).entryList({QStringLiteral("*.htm")}, QDir::Files);
        // Without this an empty or missing folder would add no rows, and its templates would go
        // unchecked without a failure.
        QVERIFY2(!names.isEmpty(), qPrintable(folder));
        // The report flag is true for the htmlreport folder alone; cardTemplates hands it on to
        // CardPage.
        for (const QString &name : names)
            QTest::addRow("%s/%s", qPrintable(folder), qPrintable(name))
                << kData + u'/' + folder + u'/' + name << (folder == u"htmlreport");
    }
}

void TestShippedTemplates::cardTemplates()
{
    QFETCH(QString, path);
    QFETCH(bool, report);
    const QByteArray bytes = readAll(path);
    checkShippedPage(bytes);
    // Every marker in its place: each part holds something.
    const CardTemplate parts = CardTemplate::parse(bytes);
    // Trimming first makes a part that holds nothing but line breaks count as empty.
    for (const QString *part :
         {&parts.head, &parts.row, &parts.middle, &parts.description, &parts.foot})
        QVERIFY(!part->trimmed().isEmpty());
    // The middle and the foot are written as they are: no placeholder there.
    for (const QString *part : {&parts.middle, &parts.foot})
        QVERIFY2(!part->contains(QStringLiteral("_TV_")) && !part->contains(QStringLiteral("_PR_")),
                 qPrintable(*part));

    // Shown in the browser, both places of a programme carry its key on the title.
    CardPage page(parts, {true, report});
    page.fillHead(QStringLiteral("Canale d'Italia"), QStringLiteral("14/03/2026"),
                  QStringLiteral("1.gif"));
    // The titles hold angle brackets and an ampersand. The searches below find them as written
    // only if the page escapes them; an unescaped bracket would be taken for a tag and vanish from
    // the text.
    for (const CardRecord &r :
         {programme(QStringLiteral("Primo <film>"), QStringLiteral("4")),
          programme(QStringLiteral("Secondo & ultimo"), QStringLiteral("5"))}) {
        page.appendRow(r);
        page.appendDescription(r);
    }
    CardBrowser browser;
    browser.showHtml(page.text(), QDir::tempPath());
    for (const auto &[title, id] :
         {std::pair{QStringLiteral("Primo <film>"), QStringLiteral("20260314#Canale d'Italia#4")},
          std::pair{QStringLiteral("Secondo & ultimo"),
                    QStringLiteral("20260314#Canale d'Italia#5")}}) {
        // This search starts at the top of the document and the next one behind this hit, so the
        // title has to occur twice, once for the row and once for the description.
        QTextCursor inRow = browser.document()->find(title);
        QVERIFY2(!inRow.isNull(), qPrintable(title));
        QTextCursor inDescription = browser.document()->find(title, inRow);
        QVERIFY(!inDescription.isNull());
        for (const QTextCursor &found : {inRow, inDescription}) {
            // Three characters into the title is well inside the linked text, so the result does
            // not hang on which side of the link's edge a position belongs to.
            const CardBrowser::Link link = browser.linkAtPosition(found.selectionStart() + 3);
            QCOMPARE(link.id, id);
        }
    }
    // None of the values filled in above has an underscore, so one left in the visible text means
    // a placeholder was not replaced.
    QVERIFY(!browser.toPlainText().contains(u'_'));

    // In the card area of an 800x600 main window (about 440 pixels) the words of a title and of
    // a column heading stay whole: the columns beside them leave them room, also beside a short
    // title.
    for (const QString &title : {QStringLiteral("Secondo e ultimo"), QStringLiteral("TG")}) {
        // A new page with a single row for each title, so the column widths follow that title
        // alone and not a longer one beside it.
        CardPage narrow(parts, {true, report});
        narrow.fillHead(QStringLiteral("Canale d'Italia"), QStringLiteral("14/03/2026"),
                        QStringLiteral("1.gif"));
        CardRecord r = programme(title, QStringLiteral("4"));
        // A long type competes with the title for the 440 pixels and makes the narrow case harder.
        r.type = QStringLiteral("Intrattenimento");
        narrow.appendRow(r);
        CardBrowser shown;
        shown.showHtml(narrow.text(), QDir::tempPath());
        shown.resize(440, 600);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        // The title may wrap between its words, so just its first word is looked at: "Secondo"
        // must stay in one piece while "e ultimo" may move down.
        for (const QString &word : {title.section(u' ', 0, 0), QStringLiteral("PROGRAMMA")}) {
            const QTextCursor found = shown.document()->find(word);
            // A template may do without this column heading, but the title's word has to be found.
            if (found.isNull() && word == u"PROGRAMMA")
                continue;
            QVERIFY2(!found.isNull(), qPrintable(word));
            QTextLayout *layout = found.block().layout();
            // The layout counts from the start of its block, the cursor from the start of the
            // document. In a block that begins at 120, a hit at 125 becomes offset 5.
            const int first = found.selectionStart() - found.block().position();
            // A word is whole when its first and last characters lie on the same line; for
            // "Secondo" these are the offsets first and first + 6.
            QVERIFY2(layout->lineForTextPosition(first).lineNumber()
                         == layout->lineForTextPosition(first + int(word.size()) - 1).lineNumber(),
                     qPrintable(title + u'/' + word));
        }
    }
}

void TestShippedTemplates::startPages_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"begin.htm", "ricerche.htm", "report.htm", "mytv.htm"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
}

void TestShippedTemplates::startPages()
{
    QFETCH(QString, name);
    const QByteArray bytes = readAll(kData + u'/' + name);
    checkShippedPage(bytes);
    CardBrowser browser;
    browser.navigate(kData + u'/' + name);
    // A page that failed to load or lost its body would leave little or no text; the limit is a
    // rough floor, not an exact length.
    QVERIFY(browser.toPlainText().size() > 200);
    // U+FFFD is what a decoder puts in place of bytes it cannot read, so finding it would mean the
    // page was decoded with the wrong charset.
    QVERIFY(!browser.toPlainText().contains(u'\uFFFD'));
}

void TestShippedTemplates::myTvTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addRow("Moderna") << "Moderna.htm" << 6;
    QTest::addRow("Capiente") << "Capiente.htm" << 12;
}

void TestShippedTemplates::myTvTemplates()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    const QByteArray bytes = readAll(kData + QStringLiteral("/mytv/") + name);
    checkShippedPage(bytes);
    const QString text = QString::fromLatin1(bytes);
    // The dash behind the number closes it, so that a template declaring 60 lines could not pass
    // for one with 6.
    QVERIFY(text.contains(QStringLiteral("<!--LINES:%1-").arg(lines)));
    QVERIFY(text.contains(QStringLiteral("_DATA_INIZIO_")));
    for (int d = 1; d <= 31; ++d) {
        QVERIFY(text.contains(QStringLiteral("_TDAY_%1_").arg(d)));
        QVERIFY(text.contains(QStringLiteral("_NDAY_%1_").arg(d)));
        for (int n = 1; n <= lines; ++n) {
            // The closing underscore keeps slots apart: 1_1_ is not found inside 1_12_, as it
            // would be without it.
            const QString slot = QStringLiteral("%1_%2_").arg(d).arg(n);
            for (const char *prefix :
                 {"id=_TV_ID_", "_TV_HOUR_DAY_", "_PR_TITLE_DAY_", "_TV_TV_DAY_"})
                QVERIFY2(text.contains(QString::fromLatin1(prefix) + slot), qPrintable(slot));
        }
        // One slot past the end must be missing, for instance slot 7 with 6 lines, so the declared
        // count and the slots present agree in both directions.
        QVERIFY(!text.contains(QStringLiteral("_TV_ID_%1_%2_").arg(d).arg(lines + 1)));
    }

    // A full day in the card area of an 800x600 main window: the weekday stays whole.
    QString page = text;
    page.replace(QStringLiteral("_NDAY_1_"), QStringLiteral("mercoled\u00EC"));
    // The same title goes into every slot of day 1, which gives that day's column a full load of
    // text to share the width with.
    for (int n = 1; n <= lines; ++n)
        page.replace(QStringLiteral("_PR_TITLE_DAY_1_%1_").arg(n), QStringLiteral("Grandi civilt\u00E0"));
    CardBrowser browser;
    browser.showHtml(page, QDir::tempPath());
    browser.resize(440, 600);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    const QTextCursor day = browser.document()->find(QStringLiteral("mercoled\u00EC"));
    QVERIFY(!day.isNull());
    QTextLayout *layout = day.block().layout();
    const int start = day.selectionStart() - day.block().position();
    // The weekday has nine letters, so start + 8 is its last one.
    QCOMPARE(layout->lineForTextPosition(start).lineNumber(),
             layout->lineForTextPosition(start + 8).lineNumber());
}

void TestShippedTemplates::markPicturesAreTheCards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPixmap>("card");
    QTest::addRow("favourite") << "lente.gif" << SharedPictures::favouriteStar();
    QTest::addRow("to watch") << "postit.gif" << SharedPictures::watchClockSmall();
    QTest::addRow("to record") << "registra.gif" << SharedPictures::recordDot();
}

/** A page shows a mark with the picture the programme card and the grid show for it. */
void TestShippedTemplates::markPicturesAreTheCards()
{
    QFETCH(QString, file);
    QFETCH(QPixmap, card);
    const QImage shipped(QStringLiteral(ORVANEL_DATA_DIR "/htmlcards/") + file);
    // Both pictures are brought to the same unpremultiplied format before their channels are
    // compared, as half-transparent pixels would otherwise hold scaled colours on one side.
    const QImage drawn = card.toImage().convertToFormat(QImage::Format_ARGB32);
    // The loop reads both pictures at the same coordinates and relies on equal sizes. A file that
    // could not be read gives a 0 x 0 image and stops here.
    QCOMPARE(shipped.size(), drawn.size());
    const QImage pixels = shipped.convertToFormat(QImage::Format_ARGB32);
    // Counting instead of stopping at the first hit lets a failure report how many pixels are off.
    int differing = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            // A pixel counts once one of its four channels is more than 8 apart: 200 against 208
            // still passes, 200 against 209 does not.
            const QRgb a = pixels.pixel(x, y), b = drawn.pixel(x, y);
            // Rounding of half-transparent edges may differ by a step or two.
            if (qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8
                || qAbs(qBlue(a) - qBlue(b)) > 8 || qAbs(qAlpha(a) - qAlpha(b)) > 8)
                ++differing;
        }
    }
    QCOMPARE(differing, 0);
}

QTEST_MAIN(TestShippedTemplates)
#include "TestShippedTemplates.moc"
