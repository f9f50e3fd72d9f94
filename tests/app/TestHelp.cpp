/*
 * Checks how a help made of text files and pages in one folder is read, searched and opened.
 * Before a test function or data row runs, init writes a small help into a temporary folder that
 * the whole run shares. Some tests open it straight with HelpBook and compare what was read.
 * Others go through cHtmlHelp, with a RecordingViewer in place of the help window, and compare the
 * requests that reach it. The last test leaves the small help aside and checks the folder that
 * ORVANEL_HELP_DIR names.
 */
#include "app/HelpBook.h"
#include "app/cHtmlHelp.h"
#include "Fakes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes the place of the help window: what would be shown goes into lists that the test reads
// afterwards. cHtmlHelp holds one viewer at a time, so an instance must live as long as the calls
// under test, and a second one would replace the first.
class RecordingViewer : public HelpViewer
{
public:
    RecordingViewer() { cHtmlHelp::setViewer(this); }
    // Without this, cHtmlHelp would keep a pointer to an object that has left its scope, and the
    // next test could call into it.
    ~RecordingViewer() override { cHtmlHelp::setViewer(nullptr); }

    // Keeps a copy of the request, so a test can look at it once the call is over. The answer true
    // stands for a window that opened.
    bool show(QObject *, const HelpShow &request) override
    {
        shows << request;
        return true;
    }
    bool popUp(const QString &text, const QPoint &position) override
    {
        popUps << text;
        positions << position;
        return true;
    }
    // Adds its text to the same list as popUp but no position, so popUps and positions stop
    // matching by index once both ways are used.
    bool popUpAt(QObject *, const QString &text) override
    {
        popUps << text;
        return true;
    }

    QList<HelpShow> shows;
    QStringList popUps;
    QList<QPoint> positions;
};

// Replaces what the file held, as init writes the same paths again for later tests. The file
// closes when the function ends, so its bytes are written before a book reads them. A failed open
// marks the test as failed but leaves only this function, not its caller.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

/** A small help: two levels of contents, an index with a keyword twice and one in two letter
 *  cases, a map with a number whose page is missing, and pages in both charsets. */
void writeHelp(const QString &folder)
{
    QDir().mkpath(folder);
    // Four blanks or one tab make a level here, so the line with two tabs stands at level 2. Guida
    // has no bar and becomes a heading without a page; the last line has a bar with nothing after
    // it and is reported as a problem.
    write(folder + "/contents.txt", "# Sommario\r\n"
                                    "Guida\r\n"
                                    "    Benvenuto | benvenuto.htm\r\n"
                                    "    Canali | canali.htm\r\n"
                                    "\t\tOrdine dei canali | canali.htm#ordine\r\n"
                                    "    Proxy | proxy.htm\r\n"
                                    "Domande frequenti | faq.htm\r\n"
                                    "Senza pagina |\r\n");
    // The second and third lines have one keyword in two letter cases and must merge into one
    // entry with two pages. The fourth starts with an accented letter in UTF-8, which a sort by
    // plain character codes would put after proxy.
    write(folder + "/index.txt", "proxy | proxy.htm\r\n"
                                 "canali | canali.htm\r\n"
                                 "Canali | canali.htm#ordine\r\n"
                                 "\xc3\xa0ncora | faq.htm\r\n"
                                 "riga senza pagina\r\n");
    // The page of 1001 is not written below, 1003 spells its page in capitals, and mille is no
    // number. 1000 comes twice with different pages, so a test can tell which line was used.
    write(folder + "/map.txt", "1000 | faq.htm\r\n"
                               "1001 | manca.htm\r\n"
                               "1003 | CANALI.HTM\r\n"
                               "mille | faq.htm\r\n"
                               "1000 | proxy.htm\r\n");
    write(folder + "/benvenuto.htm",
          "<html><head><meta charset=\"utf-8\"><title>Benvenuto</title>"
          "<meta name=\"description\" content=\"Che cos&#39;&egrave; Orvanel.\"></head>"
          "<body><p>Perch\xc3\xa9 una guida? Parole nascoste <script>segreto</script></p>"
          "</body></html>");
    // Windows-1252, no declaration: "città" and "perché" in single bytes.
    write(folder + "/proxy.htm",
          "<html><head><title>Il proxy</title></head><body>"
          "<p>In citt\xe0 la porta del proxy &egrave; 8080, perch\xe9 s\xec.</p></body></html>");
    // Has no description, so its summary is empty; the pop-up test relies on that through number
    // 1003. The anchor is the target of the contents and index lines that end in #ordine.
    write(folder + "/canali.htm",
          "<html><head><title>Canali</title></head><body><p>Scegli i canali, poi la porta.</p>"
          "<p><a name=\"ordine\">Ordine</a> dei canali: canale per canale.</p></body></html>");
    // Has the word proxy twice in its body and not in its title, while proxy.htm has it once in
    // each. The ranking row of the search test rests on these counts.
    write(folder + "/faq.htm",
          "<html><head><meta charset=\"utf-8\"><title>Domande</title>"
          "<meta name=\"description\" content=\"Le risposte alle domande di tutti.\"></head>"
          "<body><p>Proxy? Vedi la pagina del proxy.</p></body></html>");
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsTheThreeFiles();
    void pageNamesStayInTheFolder();
    void contextMap_data();
    void contextMap();
    void operationsOpenTheBaseFolder();
    void missingHelpFolder();
    void search_data();
    void search();
    void popUps();
    void shippedHelp();

private:
    // One folder for the whole run, removed with the test object. A file that a test adds stays
    // for the tests after it, since init rewrites its own files but deletes nothing.
    QTemporaryDir m_dir;
    QString m_help;
};

void TestHelp::init()
{
    QVERIFY(m_dir.isValid());
    m_help = m_dir.filePath("help/OrvanelHelp");
    writeHelp(m_help);
}

void TestHelp::readsTheThreeFiles()
{
    HelpBook book;
    QVERIFY(book.open(m_help));

    QStringList contents;
    for (const HelpBook::ContentsEntry &entry : book.contents())
        contents << QStringLiteral("%1:%2:%3").arg(entry.level).arg(entry.title, entry.page);
    // Of the eight lines written, the first is a comment and the last is broken, so six entries
    // remain, in the order of the file.
    QCOMPARE(contents, QStringList({"0:Guida:", "1:Benvenuto:benvenuto.htm",
                                    "1:Canali:canali.htm", "2:Ordine dei canali:canali.htm#ordine",
                                    "1:Proxy:proxy.htm", "0:Domande frequenti:faq.htm"}));
    // Guida comes first but has no page, so the first topic is the first entry that has one.
    QCOMPARE(book.firstTopic(), QStringLiteral("benvenuto.htm"));

    // Sorted without regard to accents; one keyword in two letter cases is one entry.
    QStringList index;
    for (const HelpBook::IndexEntry &entry : book.index())
        index << entry.keyword + " > " + entry.pages.join(", ");
    // The merged entry keeps the spelling met first, canali, and lists its pages in the order of
    // their lines.
    QCOMPARE(index, QStringList({"\u00e0ncora > faq.htm", "canali > canali.htm, canali.htm#ordine",
                                 "proxy > proxy.htm"}));
    QCOMPARE(book.indexRowFor("CAN"), 1);
    QCOMPARE(book.indexRowFor("ancora"), 0);
    QCOMPARE(book.indexRowFor("d"), 2); // no keyword starts so: the next one after it
    // Past the last keyword the answer stays on the last row, 2, so it is still a row of the list.
    QCOMPARE(book.indexRowFor("zzz"), 2);

    QCOMPARE(book.topicForContext(1000), QStringLiteral("faq.htm")); // the first line wins
    QCOMPARE(book.topicForContext(1002), QString());
    QCOMPARE(book.problems(),
             QStringList({"contents.txt, riga 8: manca la pagina",
                          "index.txt, riga 5: servono parola e pagina",
                          "map.txt, riga 4: servono numero e pagina",
                          "map.txt, riga 5: il numero 1000 c'e' gia'"}));

    QCOMPARE(book.pageTitle("proxy.htm"), QStringLiteral("Il proxy"));
    QCOMPARE(book.pageSummary("benvenuto.htm"), QStringLiteral("Che cos'\u00e8 Orvanel."));
    QCOMPARE(book.pageSummary("proxy.htm"), QString());
    // The page declares no charset, so its byte E0 must be read as Windows-1252 to give the
    // accented a.
    QVERIFY(book.pageText("proxy.htm")->contains(QStringLiteral("citt\u00e0")));

    // A folder without the three files is a help with empty parts, and says so.
    HelpBook bare;
    QVERIFY(bare.open(m_dir.path()));
    QVERIFY(bare.contents().isEmpty());
    QCOMPARE(bare.problems().size(), 3);
}

void TestHelp::pageNamesStayInTheFolder()
{
    // Lies one folder above the help, so ../fuori.htm names a file that exists: it must be refused
    // for its place, not because it is absent.
    write(m_dir.filePath("help/fuori.htm"), "<html></html>");
    HelpBook book;
    QVERIFY(book.open(m_help));
    // Letter case does not count, and neither does the part after the #: proxy.htm has no anchor
    // named porta, yet the page is found.
    QVERIFY(book.hasPage("Proxy.HTM#porta"));
    // Steps up with either slash, an absolute path, a subfolder, and two names that hold no page
    // at all.
    for (const char *name : {"../fuori.htm", "..", "/etc/passwd", "sub/x.htm", "..\\fuori.htm",
                             "", "#solo"}) {
        QVERIFY2(!book.hasPage(QString::fromUtf8(name)), name);
    }
}

void TestHelp::contextMap_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");   // the page shown; empty when the topic is missing
    QTest::addColumn<QString>("suffix"); // what follows the folder in the request's file

    QTest::addRow("mapped") << 1000 << "" << "faq.htm" << "";
    // The request keeps the spelling of the map, CANALI.HTM, although the file is canali.htm.
    QTest::addRow("mapped, other letter case") << 1003 << "" << "CANALI.HTM" << "";
    QTest::addRow("named window") << 1003 << "main" << "CANALI.HTM" << " >main";
    // In this row and the next the call still succeeds: the window opens without a page and
    // carries a text with the number. A map line whose page is absent is thus treated like a
    // number that has no line.
    QTest::addRow("page of the map missing") << 1001 << "" << "" << "";
    QTest::addRow("number not in the map") << 4242 << "" << "" << "";
}

void TestHelp::contextMap()
{
    QFETCH(int, number);
    QFETCH(QString, window);
    QFETCH(QString, page);
    QFETCH(QString, suffix);
    RecordingViewer viewer;
    RecordingMessageSink messages;
    cHtmlHelp help;
    help.HelpFile = m_help;

    QVERIFY(help.HelpContext(number, window));
    QCOMPARE(viewer.shows.size(), 1);
    // A reference into the list: it must not be used after the second HelpContext below, which
    // adds an entry and may move the others.
    const HelpShow &shown = viewer.shows.first();
    QCOMPARE(shown.file, m_help + suffix);
    QCOMPARE(shown.windowName, window);
    QCOMPARE(shown.book->folder(), m_help);
    QCOMPARE(shown.page, page);
    if (page.isEmpty()) {
        // The window opens at its contents and says what is missing.
        QCOMPARE(shown.missing, cHtmlHelp::missingContextText(number));
        QVERIFY(shown.missing.contains(QString::number(number)));
        QCOMPARE(shown.pane, HelpShow::Pane::Contents);
    } else {
        QVERIFY(shown.missing.isEmpty());
    }
    QVERIFY(messages.requests().isEmpty());

    // The windows' help buttons reach the same through the registered help.
    Views::setHelp(&help);
    Views::help()->HelpContext(number);
    Views::setHelp(nullptr);
    QCOMPARE(viewer.shows.size(), 2);
    QCOMPARE(viewer.shows.last().page, page);
}

void TestHelp::operationsOpenTheBaseFolder()
{
    RecordingViewer viewer;
    cHtmlHelp help;
    // The name is cut at the first ::/ and the blanks round the rest are dropped. A name without
    // ::/ comes back as it is, blanks included.
    help.HelpFile = m_help + "::/proxy.htm   ";
    QCOMPARE(cHtmlHelp::baseHelpFile(help.HelpFile), m_help);
    QCOMPARE(cHtmlHelp::baseHelpFile("  a.chm  "), QStringLiteral("  a.chm  ")); // no "::/"
    QCOMPARE(cHtmlHelp::baseHelpFile(" a.chm ::/x::/y"), QStringLiteral("a.chm"));

    // The order of these seven calls gives the indexes used below, from 0 for DisplayTOC to 6 for
    // DisplayContext.
    QVERIFY(help.DisplayTOC());
    QVERIFY(help.DisplayIndex("can"));
    QVERIFY(help.DisplaySearch());
    QVERIFY(help.DisplayTopic(QString()));
    QVERIFY(help.DisplayTopic("proxy.htm#porta"));
    // A page that does not exist still gives true, since the window opens and shows the text for a
    // missing topic.
    QVERIFY(help.DisplayTopic("nessuna.htm"));
    QVERIFY(help.DisplayContext(1000));
    QCOMPARE(viewer.shows.size(), 7);
    for (const HelpShow &shown : std::as_const(viewer.shows))
        QCOMPARE(shown.file, m_help);

    using Pane = HelpShow::Pane;
    QCOMPARE(viewer.shows[0].pane, Pane::Contents);
    QVERIFY(viewer.shows[0].page.isEmpty()); // the page shown stays
    QCOMPARE(viewer.shows[1].pane, Pane::Index);
    QCOMPARE(viewer.shows[1].keyword, QStringLiteral("can"));
    QCOMPARE(viewer.shows[2].pane, Pane::Search);
    QCOMPARE(viewer.shows[3].page, QStringLiteral("benvenuto.htm"));
    QCOMPARE(viewer.shows[4].page, QStringLiteral("proxy.htm#porta"));
    QCOMPARE(viewer.shows[5].missing, cHtmlHelp::missingTopicText("nessuna.htm"));
    QCOMPARE(viewer.shows[6].page, QStringLiteral("faq.htm"));

    // One book for all the calls while the folder stays the same.
    QCOMPARE(viewer.shows.first().book, viewer.shows.last().book);
}

void TestHelp::missingHelpFolder()
{
    RecordingViewer viewer;
    RecordingMessageSink messages;
    cHtmlHelp help;
    // This folder must not exist yet, as the test itself creates it further down. With data rows,
    // the second row would find it already there.
    help.HelpFile = m_dir.filePath("help/Altrove");

    QVERIFY(!help.HelpContext(1003, QString()));
    QVERIFY(!help.DisplayTOC());
    QVERIFY(viewer.shows.isEmpty());
    QCOMPARE(messages.requests().size(), 2);
    const MessageRequest &message = messages.requests().first();
    QCOMPARE(message.title, QStringLiteral("Guida di Orvanel"));
    QVERIFY(message.text.contains(QDir::toNativeSeparators(help.HelpFile)));
    QCOMPARE(message.icon, MsgIcon::Exclamation);

    // A help installed meanwhile opens at the next call.
    writeHelp(help.HelpFile);
    QVERIFY(help.HelpContext(1003, QString()));
    QCOMPARE(viewer.shows.size(), 1);
    QCOMPARE(messages.requests().size(), 2);

    // Without a help window nothing opens and nothing is said.
    cHtmlHelp::setViewer(nullptr);
    // The folder exists by now, so false can come only from the absent viewer.
    QVERIFY(!help.DisplayTOC());
    QCOMPARE(messages.requests().size(), 2);
}

void TestHelp::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("pages");

    // The found pages are compared as a list, so their order is part of what a row expects.
    QTest::addRow("one word") << "porta" << QStringList({"canali.htm", "proxy.htm"});
    QTest::addRow("every word must be there") << "proxy porta" << QStringList({"proxy.htm"});
    // proxy.htm has the word once in its title and once in its body, faq.htm twice in its body;
    // with equal weights they would tie.
    QTest::addRow("title counts more") << "proxy" << QStringList({"proxy.htm", "faq.htm"});
    QTest::addRow("case and accents do not count")
        << "CITTA" << QStringList({"proxy.htm"});
    QTest::addRow("Windows-1252 and UTF-8 pages") << "perch\u00e9"
                                                  << QStringList({"benvenuto.htm", "proxy.htm"});
    // With accents set aside this looks for the word e. It must match as a whole word, or nearly
    // any page would do. benvenuto.htm has the entity only in its description, which the search
    // leaves out.
    QTest::addRow("entities") << "\u00e8" << QStringList({"proxy.htm"});
    QTest::addRow("star for the word's start") << "canal*" << QStringList({"canali.htm"});
    QTest::addRow("not in the text of the head or scripts") << "segreto" << QStringList();
    QTest::addRow("word not there") << "televisore" << QStringList();
    // Blanks here and marks in the next row leave no word to look for, and that must give no hits
    // rather than all pages.
    QTest::addRow("nothing asked") << "  " << QStringList();
    QTest::addRow("only marks") << "?!" << QStringList();
}

void TestHelp::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, pages);
    HelpBook book;
    QVERIFY(book.open(m_help));
    QStringList found;
    for (const HelpBook::SearchHit &hit : book.search(query)) {
        found << hit.page;
        QCOMPARE(hit.title, book.pageTitle(hit.page));
    }
    QCOMPARE(found, pages);
}

void TestHelp::popUps()
{
    RecordingViewer viewer;
    cHtmlHelp help;
    help.HelpFile = m_help;

    // An active window at left 1500, top 3000, 3600 twips high, 15 twips to a pixel.
    QCOMPARE(cHtmlHelp::popUpPosition(QRect(1500, 3000, 6000, 3600), 15, 15), QPoint(124, 336));
    // One twip more in height gives the same 136, as the fraction of a pixel is dropped. The
    // width, 100 here and 6000 above, has no effect.
    QCOMPARE(cHtmlHelp::popUpPosition(QRect(0, 0, 100, 3601), 15, 15), QPoint(24, 136));

    QVERIFY(help.PopUp("Testo breve"));
    QCOMPARE(viewer.popUps, QStringList({"Testo breve"}));

    // A control's pop-up is the short text of its topic; a control without a context number,
    // or whose topic has no short text, shows nothing.
    QObject control;
    QVERIFY(!help.HelpContextPop(&control));
    control.setProperty(cHtmlHelp::ContextProperty, 1000);
    QVERIFY(help.HelpContextPop(&control));
    // 1003 leads to a page that exists but has no description, so nothing is added to popUps.
    control.setProperty(cHtmlHelp::ContextProperty, 1003);
    QVERIFY(!help.HelpContextPop(&control));
    QCOMPARE(viewer.popUps,
             QStringList({"Testo breve", "Le risposte alle domande di tutti."}));
}

void TestHelp::shippedHelp()
{
    HelpBook book;
    QVERIFY(book.open(ORVANEL_HELP_DIR));
    QCOMPARE(book.problems(), QStringList());

    // Every context number that a window opens leads to a page.
    for (int number : {1000, 1001, 1002, 1003, 1004, 1009})
        QVERIFY2(book.hasPage(book.topicForContext(number)), qPrintable(QString::number(number)));

    QVERIFY(!book.firstTopic().isEmpty());
    // Gathers the targets from contents, index and page links; the last loop then checks them all
    // in one way.
    QStringList named;
    for (const HelpBook::ContentsEntry &entry : book.contents()) {
        if (!entry.page.isEmpty())
            named << entry.page;
    }
    for (const HelpBook::IndexEntry &entry : book.index())
        named << entry.pages;
    QVERIFY(book.index().size() >= 40);

    // Every page: a title, a short text, a declared charset, and links that lead somewhere.
    static const QRegularExpression href(QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""));
    const QStringList files = QDir(ORVANEL_HELP_DIR).entryList({"*.htm"}, QDir::Files);
    // The minimum matters: with an empty list the loop below would check nothing and the test
    // would pass.
    QVERIFY(files.size() >= 10);
    for (const QString &file : files) {
        const QString html = *book.pageText(file);
        QVERIFY2(html.contains("charset=utf-8") || html.contains("charset=windows-1252"),
                 qPrintable(file));
        QVERIFY2(book.pageTitle(file) != file, qPrintable(file));
        QVERIFY2(!book.pageSummary(file).isEmpty(), qPrintable(file));
        for (const QRegularExpressionMatch &match : href.globalMatch(html)) {
            const QString target = match.captured(1);
            if (target.startsWith("http") || target.startsWith("mailto:"))
                continue;
            // A link such as #ordine inside canali.htm becomes canali.htm#ordine, as hasPage
            // refuses a name that is only an anchor.
            named << (target.startsWith(u'#') ? file + target : target);
        }
    }
    for (const QString &page : std::as_const(named)) {
        QVERIFY2(book.hasPage(page), qPrintable(page));
        const qsizetype hash = page.indexOf(u'#');
        if (hash < 0)
            continue;
        const QString anchor = page.mid(hash + 1);
        // The anchor must be written as a name attribute in double quotes, in the same letter case
        // as in the link.
        QVERIFY2(book.pageText(page)->contains("name=\"" + anchor + "\""), qPrintable(page));
    }

    // The search finds what the pages are about.
    QCOMPARE(book.search("proxy").value(0).page, QStringLiteral("proxy.htm"));
    QVERIFY(!book.search("promemoria").isEmpty());
}

// Runs without a GUI application, so the tests above must not create widgets; those of the real
// window are in TestHelpWindow.
QTEST_GUILESS_MAIN(TestHelp)
#include "TestHelp.moc"
