/*
 * Runs FileListSync against a local HTTP server and a temporary program folder, and checks which
 * names of a server list are fetched, where they are saved and what is reported. Both kinds follow
 * the same path: fetch lista.txt, filter its names, fetch the missing files one by one, then
 * signal the end; the channel kind also fetches a logo after a new file. The results are read from
 * the server's request record, the folder, the recorded view, status sink and hooks, and the
 * captured messages. Environment and recorders are renewed for every test and data row, but the
 * global InterrompiCiclo is not reset by init(), so tests that check it clear it first.
 */
#include "DownloadEnvironment.h"
#include "ListingsFixture.h"
#include "LogCapture.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/FileListSync.h"
#include "acquisition/UrlFetch.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed day, so that the environment does not depend on the date of the test run.
const QDate kToday(2026, 12, 12);
// Server folders of the two lists; pages, channel files and logos are requested from the same
// folder as their list.
const QByteArray kHigh = "/orvanel/database2/highlights/";
const QByteArray kTv = "/orvanel/database2/palinsesti/";

/** The download window as the synchronisation writes into it. */
class RecordingView : public DownloadCycleView
{
public:
    void setStatusLine(const QString &text) override { lines << text; }
    void showLogo(const QString &) override {}
    void setDayLabel(const QString &) override {}
    // Only the last visibility is kept, as the tests ask how the button was left; setWalkRunning
    // keeps the whole sequence, so a missing or doubled switch shows up.
    void setStopButtonVisible(bool visible) override { stopButton = visible; }
    void setWalkRunning(bool running) override { walking << running; }
    void setBarRange(Bar, int, int) override {}
    void setBarValue(Bar, int) override {}
    void fillBar(Bar) override {}
    void showFileBytes(const QString &) override {}
    void showTotalBytes(const QString &) override {}
    void showSpeed(const QString &) override {}

    QStringList lines;
    bool stopButton = false;
    QList<bool> walking;
};

// A file that cannot be opened reads as empty, so this tells a missing file from a present one
// only when the expected content is not empty.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFileListSync : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void safeNames_data();
    void safeNames();
    void highlightWalk();
    void badNamesSkipped();
    void emptyList();
    void failures_data();
    void failures();
    void oneRetry();
    void stopBetweenFiles();
    void channelFilesAndLogos();

private:
    FileListSync::Outcome run(FileListSync::Kind kind);

    // Holds the server, the folder and the captured messages. It is a pointer so that init() can
    // build a fresh set and cleanup() can drop it at a fixed moment.
    std::unique_ptr<DownloadEnvironment> m_env;
    RecordingStatusSink m_downloadBar;
    RecordingView m_view;
    UrlFetch m_fetch;
    // The run has to notice a change made while it is under way, which stopBetweenFiles() relies
    // on.
    std::atomic<bool> m_stop = false;
    // The hook calls in the order they came, appended across runs within one test; a test that
    // runs twice clears it or looks only at the end.
    QStringList m_hooks;
};

void TestFileListSync::init()
{
    // Qt Test calls init() before every test function and every data row, so no row sees files,
    // routes or requests of the one before.
    m_env = std::make_unique<DownloadEnvironment>(kToday);
    QVERIFY(m_env->folder.isValid());
    m_downloadBar = RecordingStatusSink();
    // The sink is registered by address, so the member is replaced first and keeps its place while
    // it is in use.
    Status::setDownloadSink(&m_downloadBar);
    m_view = RecordingView();
    m_stop = false;
    m_hooks.clear();
}

void TestFileListSync::cleanup()
{
    // Unregistered before the environment goes, so that nothing written while it is torn down
    // reaches the recorder.
    Status::setDownloadSink(nullptr);
    m_env.reset();
}

FileListSync::Outcome TestFileListSync::run(FileListSync::Kind kind)
{
    // Each hook leaves a word in m_hooks, which turns the call order into a list that can be
    // compared. A highlight run gives the caption, one "page" per fetched page, then "finished"; a
    // channel-file run gives no "page" entries.
    FileListSync::Hooks hooks;
    hooks.setCaption = [this](const QString &caption) {
        m_hooks << "caption " + caption;
    };
    hooks.pageFetched = [this] {
        m_hooks << "page";
    };
    hooks.finished = [this] {
        m_hooks << "finished";
    };
    return FileListSync(kind, m_fetch, m_stop, &m_view, hooks).run();
}

void TestFileListSync::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    // The rows bear out these rules: no empty name, no ".." anywhere in it, no slash, backslash or
    // colon, no control character, and neither "." nor "restanti" in any letter case. Everything
    // else, accents, blanks and a leading dot included, is allowed.
    QTest::addRow("page") << "film-della-settimana.htm" << true;
    QTest::addRow("blank and accent") << "Più sport.htm" << true;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("parent") << ".." << false;
    QTest::addRow("into the parent") << "../database/Orvanel.cfg" << false;
    // Two dots in the middle of a name could not leave the folder, yet they are refused too: the
    // rule looks for the pair and not for a path step.
    QTest::addRow("dots inside") << "a..htm" << false;
    QTest::addRow("absolute") << "/etc/passwd" << false;
    QTest::addRow("subfolder") << "restanti/x.htm" << false;
    QTest::addRow("backslash") << "..\\x.htm" << false;
    QTest::addRow("drive") << "C:x.htm" << false;
    QTest::addRow("tab") << "a\tb.htm" << false;
    QTest::addRow("line feed") << "a\nb.htm" << false;
    QTest::addRow("delete") << "a\x7f.htm" << false;
    QTest::addRow("other control") << "a\x01.htm" << false;
    // The bytes the Windows code page leaves undefined come out as C1 controls; the others are
    // printable characters.
    QTest::addRow("C1 control from a list byte") << Win1252::decode("a\x81.htm") << false;
    // U+0080 and U+009F are the two ends of the refused C1 range; U+00A0, the no-break space
    // further down, is the first character after it and passes.
    QTest::addRow("C1 control, first") << QString(QChar(0x80)) + "a.htm" << false;
    QTest::addRow("C1 control, last") << "a" + QString(QChar(0x9F)) + ".htm" << false;
    // The byte 0x80 is the euro sign, U+20AC, in Windows-1252. The check therefore has to judge
    // the decoded character: the same number as a character, two rows up, is refused.
    QTest::addRow("euro sign from a list byte") << Win1252::decode("a\x80.htm") << true;
    // The literal is split because a hex escape takes every hex digit that follows: "\x93a" would
    // be read as one oversized escape.
    QTest::addRow("quotes from list bytes")
        << Win1252::decode(QByteArray("\x93") + "a\x94.htm") << true;
    QTest::addRow("no-break space") << "a\u00a0b.htm" << true;
    QTest::addRow("resource path") << ":x" << false;
    QTest::addRow("the folder") << "." << false;
    QTest::addRow("set-aside folder") << "restanti" << false;
    QTest::addRow("set-aside folder, capitals") << "Restanti" << false;
    // A name is taken literally and never percent-decoded, so this is a file called %2F and not a
    // slash.
    QTest::addRow("escape as text") << "%2F" << true;
    QTest::addRow("dot first") << ".nascosto.htm" << true;
}

void TestFileListSync::safeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(FileListSync::isSafeName(name), safe);
    const QString folder = m_env->folder.filePath("highlights");
    // targetIn() applies the same rule by itself: an unsafe name yields an empty path, so a caller
    // gets no place to write to.
    QCOMPARE(FileListSync::targetIn(folder, name),
             safe ? QDir::cleanPath(folder) + u'/' + name : QString());
}

void TestFileListSync::badNamesSkipped()
{
    // Started from another folder: a name taken for a resource path was once saved there.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // Declared after the temporary folder, so it is destroyed first and the process has left that
    // folder before it is removed.
    const auto back = qScopeGuard([&started] { QDir::setCurrent(started); });
    // Hidden and system entries are included, so that a stray file of any kind shows up in the
    // comparisons. The entries come sorted by name, the order used in the expected lists.
    const auto listing = [](const QString &path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                    | QDir::NoDotAndDotDot);
    };
    TestHttpServer &server = m_env->server;
    // "\x01b" is a single escape, 0x1B, so that name is "a", the escape character and ".htm", just
    // as the log check expects it. The zero byte is appended as a char because a literal turned
    // into a QByteArray ends at its first zero. 0x9D has no character in Windows-1252 and decodes
    // to a C1 control.
    server.setRoute(kHigh + "lista.txt",
                    QByteArray(":fuori-dalla-cartella.htm\r\n.\r\nrestanti\r\n..\r\na/b.htm\r\n"
                               "C:x.htm\r\na\x01b.htm\r\nnul")
                        + '\0' + "\x1b[2J.htm\r\nc1\x9d.htm\r\nsotto\r\n%2F\r\ndopo.htm\r\n");
    // Every name has an answer, so that only the name can keep it out.
    for (const QByteArray &page :
         {QByteArray("%3Afuori-dalla-cartella.htm"), QByteArray("restanti"), QByteArray("a/b.htm"),
          QByteArray("C%3Ax.htm"), QByteArray("C:x.htm"), QByteArray("c1%C2%9D.htm"),
          QByteArray("sotto"), QByteArray("%252F"), QByteArray("dopo.htm")})
        server.setRoute(kHigh + page, "pagina " + page);
    QVERIFY(m_env->folder.writeFile("highlights/restanti/vecchia.htm", "tolta"));
    // A folder of that name stands where the page would go: it comes, and is left out.
    QVERIFY(m_env->folder.writeFile("highlights/sotto/x", "x"));
    // These files create the tv and loghitv folders before the listing below is taken, so the
    // final comparison of the program folder does not trip over them.
    QVERIFY(m_env->folder.writeFile("tv/restanti/altro.orv", "messo da parte"));
    QVERIFY(m_env->folder.writeFile("loghitv/0.gif", "logo"));
    const QStringList programFolder = listing(m_env->folder.path());
    // Cleared here because an earlier failed run leaves it true; the check further down then shows
    // that skipped names do not count as a failure.
    Acquisition::InterrompiCiclo = false;
    // Has to exist before the run to catch its log lines.
    LogCapture log;

    QCOMPARE(run(FileListSync::Kind::Highlights), FileListSync::Outcome::Completed);

    // A name is logged with its control characters escaped: each line whole, and readable.
    QVERIFY2(log.joined().contains(R"(il nome "a\x1b.htm" non e')"), qPrintable(log.joined()));
    QVERIFY2(log.joined().contains(R"(il nome "nul\x00\x1b[2J.htm" non e')"),
             qPrintable(log.joined()));
    QVERIFY2(log.joined().contains(R"(il nome "c1\x9d.htm" non e')"), qPrintable(log.joined()));

    // Of all the names only three are requested. "%2F" goes out as "%252F": the percent sign is
    // itself encoded, so the server sees the name as listed, and the file is saved under the
    // undecoded name.
    QCOMPARE(server.paths(), (QList<QByteArray>{kHigh + "lista.txt", kHigh + "sotto",
                                                kHigh + "%252F", kHigh + "dopo.htm"}));
    QCOMPARE(read(m_env->folder.filePath("highlights/%2F")), "pagina %252F");
    QCOMPARE(read(m_env->folder.filePath("highlights/dopo.htm")), "pagina dopo.htm");
    // The page was fetched but the folder of that name stays untouched, and the run still
    // completes.
    QVERIFY(QFileInfo(m_env->folder.filePath("highlights/sotto")).isDir());
    QCOMPARE(listing(m_env->folder.filePath("highlights")),
             (QStringList{"%2F", "dopo.htm", "restanti", "sotto"}));
    QCOMPARE(listing(m_env->folder.filePath("highlights/restanti")), QStringList{"vecchia.htm"});
    QVERIFY(m_env->messages.requests().isEmpty());
    QVERIFY(!Acquisition::InterrompiCiclo);
    QCOMPARE(m_hooks.last(), QString("finished"));

    // The channel-file list the same way.
    ListingsFixture::setChannels({{1, "Rai 1"}});
    server.setRoute(kTv + "lista.txt", ":Rai 1.orv\r\nrestanti\r\n.\r\nRai 1.orv\r\n");
    for (const QByteArray &file : {QByteArray("%3ARai%201.orv"), QByteArray("restanti"),
                                   QByteArray("Rai%201.orv"), QByteArray("1.gif")})
        server.setRoute(kTv + file, "contenuto");

    QCOMPARE(run(FileListSync::Kind::ChannelFiles), FileListSync::Outcome::Completed);

    // The server's record goes on from the first run, whose four requests are skipped here.
    QCOMPARE(server.paths().mid(4),
             (QList<QByteArray>{kTv + "lista.txt", kTv + "Rai%201.orv", kTv + "1.gif"}));
    QCOMPARE(listing(m_env->folder.filePath("tv")), (QStringList{"Rai 1.orv", "restanti"}));
    QVERIFY(m_env->messages.requests().isEmpty());

    // Nothing was saved relative to the current directory, and the program folder gained no entry
    // at its top level.
    QCOMPARE(listing(elsewhere.path()), QStringList{});
    QCOMPARE(listing(m_env->folder.path()), programFolder);
}

void TestFileListSync::highlightWalk()
{
    TestHttpServer &server = m_env->server;
    // One entry for each case: gia.htm is present, nuova.htm has blanks to trim,
    // Messa-Da-Parte.HTM is set aside under other capitals, NUOVA.htm repeats an earlier entry,
    // two names contain a path, and seconda.htm ends in a bare line feed.
    server.setRoute(kHigh + "lista.txt",
                    "gia.htm\r\n  nuova.htm  \r\n\r\nMessa-Da-Parte.HTM\r\nNUOVA.htm\r\n"
                    "../fuori.htm\r\nsotto/x.htm\r\nseconda.htm\ngia.htm\r\n");
    for (const char *page : {"gia.htm", "nuova.htm", "messa-da-parte.htm", "seconda.htm"})
        server.setRoute(kHigh + page, QByteArray("<html>") + page + "</html>", "text/html");
    QVERIFY(m_env->folder.writeFile("highlights/gia.htm", "vecchia"));
    QVERIFY(m_env->folder.writeFile("highlights/restanti/messa-da-parte.htm", "tolta"));

    QCOMPARE(run(FileListSync::Kind::Highlights), FileListSync::Outcome::Completed);

    // Present names (also in other letter case, also set aside), blank lines and names that
    // leave the folder are not fetched; a name listed twice is fetched once.
    QCOMPARE(server.paths(),
             (QList<QByteArray>{kHigh + "lista.txt", kHigh + "nuova.htm", kHigh + "seconda.htm"}));
    QCOMPARE(read(m_env->folder.filePath("highlights/nuova.htm")), "<html>nuova.htm</html>");
    // The server holds a different text for this page, so the old content proves that it was not
    // overwritten.
    QCOMPARE(read(m_env->folder.filePath("highlights/gia.htm")), "vecchia");
    QVERIFY(!QFile::exists(m_env->folder.filePath("highlights/messa-da-parte.htm")));
    QVERIFY(!QFile::exists(m_env->folder.filePath("fuori.htm")));
    QVERIFY(QFile::exists(m_env->folder.filePath("TempDir/listah.txt")));
    QCOMPARE(m_hooks,
             (QStringList{"caption Scaricamento Nuovi HighLights", "page", "page", "finished"}));
    // The connecting line comes first, then one line per fetched page, and the closing line last.
    QCOMPARE(m_view.lines,
             (QStringList{"Collegamento con il server in corso...", "Download Nuovi HIghlights...",
                          "Download Nuovi HIghlights...",
                          "Download highlights completato con successo."}));
    QVERIFY(!m_view.stopButton);
    QCOMPARE(m_view.walking, (QList<bool>{true, false}));
    // The final write has no name after its prefix, so the last page does not stay on display.
    QCOMPARE(m_downloadBar.writes, (QStringList{"1:nuova.htm", "1:seconda.htm", "1:"}));
    QVERIFY(m_env->messages.requests().isEmpty());
    QVERIFY(!m_stop);
}

void TestFileListSync::emptyList()
{
    // A body of no bytes at all is a valid list with nothing to do: the run completes and still
    // calls finished. The second half checks the same for a list holding only a blank line.
    m_env->server.setRoute(kHigh + "lista.txt", "");
    QCOMPARE(run(FileListSync::Kind::Highlights), FileListSync::Outcome::Completed);
    QCOMPARE(m_hooks, (QStringList{"caption Scaricamento Nuovi HighLights", "finished"}));
    QCOMPARE(m_view.lines.last(), QString("Download highlights completato con successo."));

    m_hooks.clear();
    m_env->server.setRoute(kTv + "lista.txt", "\r\n");
    QCOMPARE(run(FileListSync::Kind::ChannelFiles), FileListSync::Outcome::Completed);
    QCOMPARE(m_hooks, (QStringList{"caption Scaricamento Nuovi Palinsesti", "finished"}));
    QCOMPARE(m_view.lines.last(), QString("Download Nuovi Palinsesti completato con successo."));
}

void TestFileListSync::failures_data()
{
    // The kind travels as an int, so the enum needs no meta-type declaration; failures() casts it
    // back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<int>("status"); ///< the answer; 0: the body cut short
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("notKept");
    const int high = int(FileListSync::Kind::Highlights);
    const int tv = int(FileListSync::Kind::ChannelFiles);
    // Each step has its own code: H1 and P1 for the lists, 5 for a page, P5 for a channel file and
    // P6 for a logo. The second entry is the one that fails, so there is something before it to
    // keep and something after it not to ask for.
    QTest::addRow("highlight list")
        << high << kHigh + "lista.txt" << 0 << "(H1)"
        << "Download Nuovi HIGHLIGHTS Interrotto." << QStringList{} << "TempDir/listah.txt";
    QTest::addRow("highlight list, server error")
        << high << kHigh + "lista.txt" << 503 << "(H1)"
        << "Download Nuovi HIGHLIGHTS Interrotto." << QStringList{} << "TempDir/listah.txt";
    QTest::addRow("highlight page") << high << kHigh + "b.htm" << 0 << "(5)"
                                    << "Download Highlights Interrotto."
                                    << QStringList{"highlights/a.htm"} << "highlights/b.htm";
    QTest::addRow("highlight page the server does not have")
        << high << kHigh + "b.htm" << 404 << "(5)"
        << "Download Highlights Interrotto." << QStringList{"highlights/a.htm"}
        << "highlights/b.htm";
    QTest::addRow("channel-file list")
        << tv << kTv + "lista.txt" << 0 << "(P1)"
        << "Download Nuovi Palinsesti Interrotto." << QStringList{} << "TempDir/listap.txt";
    QTest::addRow("channel file") << tv << kTv + "Rai%202.orv" << 0 << "(P5)"
                                  << "Download Nuovi Palinsesti Interrotto."
                                  << QStringList{"tv/Rai 1.orv", "loghitv/1.gif"} << "tv/Rai 2.orv";
    QTest::addRow("channel file gone")
        << tv << kTv + "Rai%202.orv" << 410 << "(P5)"
        << "Download Nuovi Palinsesti Interrotto." << QStringList{"tv/Rai 1.orv", "loghitv/1.gif"}
        << "tv/Rai 2.orv";
    // A channel file is saved before its logo is requested, so Rai 2.orv stays although 2.gif
    // fails. Nothing is listed as not kept, because the earlier logo must survive.
    QTest::addRow("logo") << tv << kTv + "2.gif" << 0 << "(P6)"
                          << "Download Nuovo Logo TV Interrotto."
                          << QStringList{"tv/Rai 1.orv", "loghitv/1.gif", "tv/Rai 2.orv"} << "";
}

void TestFileListSync::failures()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, failing);
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(int, status);
    QFETCH(QStringList, kept);
    QFETCH(QString, notKept);
    TestHttpServer &server = m_env->server;
    server.setRoute(kHigh + "lista.txt", "a.htm\r\nb.htm\r\nc.htm\r\n");
    server.setRoute(kTv + "lista.txt", "Rai 1.orv\r\nRai 2.orv\r\nRai 3.orv\r\n");
    for (const QByteArray &path :
         {kHigh + "a.htm", kHigh + "b.htm", kHigh + "c.htm", kTv + "Rai%201.orv",
          kTv + "Rai%202.orv", kTv + "Rai%203.orv", kTv + "1.gif", kTv + "2.gif", kTv + "3.gif"})
        // Long enough that a cut answer still carries part of its body: an answer cut before its
        // first body byte once made the outcome depend on timing.
        server.setRoute(path, "contenuto della pagina");
    // Comes after the general routes, since it replaces the good answer for the failing path with
    // an error status or cuts its body short.
    if (status)
        server.setRoute(failing, {status, TestHttpServer::htmlPage(status), "text/html", {}});
    else
        server.setFault(failing, TestHttpServer::Fault::TruncatedBody);
    // A logo that cannot be fetched leaves the one the channel had.
    QVERIFY(m_env->folder.writeFile("loghitv/2.gif", "logo di prima"));
    // Starts from false, so the check below proves that this run raised it.
    Acquisition::InterrompiCiclo = false;

    QCOMPARE(run(FileListSync::Kind(kind)), FileListSync::Outcome::Failed);

    // A definite answer such as 404 or 410 is tried a second time just like a cut body.
    QCOMPARE(server.attempts(failing), 2); // tried once more, then given up
    const QString message = "Errore Nel Collegamento internet con il Server... Sei CONNESSO?" + code
                            + "\n\nAssicurati di non avere FIREWALL che bloccano l'accesso ED "
                              "assicurati che la connessione a Internet sia attiva";
    // Exactly one message for the whole run, not one per attempt; the next check ties its text to
    // the shared connectionMessage().
    QCOMPARE(m_env->messages.texts(), QStringList{message});
    QCOMPARE(DownloadCycle::connectionMessage(code), message);
    QCOMPARE(m_view.lines.last(), label);
    QVERIFY(!m_view.stopButton);
    QVERIFY(Acquisition::InterrompiCiclo);
    QVERIFY(!m_hooks.contains("finished"));
    // What came before the failure stays; nothing after it was asked for.
    for (const QString &file : kept)
        QVERIFY2(QFile::exists(m_env->folder.filePath(file)), qPrintable(file));
    if (!notKept.isEmpty())
        QVERIFY2(!QFile::exists(m_env->folder.filePath(notKept)), qPrintable(notKept));
    QCOMPARE(read(m_env->folder.filePath("loghitv/2.gif")), "logo di prima");
    // Together with the order of the list this shows that the run ended at the failure: c.htm or
    // Rai 3.orv would otherwise be the last request.
    QCOMPARE(server.paths().last(), failing);
}

void TestFileListSync::oneRetry()
{
    m_env->server.setRoute(kHigh + "lista.txt", "a.htm\r\n");
    m_env->server.setRoute(kHigh + "a.htm", "pagina");
    // The fault covers attempt 1 only, so the second attempt gets the whole page and the user sees
    // no message.
    m_env->server.setFault(kHigh + "a.htm", TestHttpServer::Fault::TruncatedBody, {1});
    QCOMPARE(run(FileListSync::Kind::Highlights), FileListSync::Outcome::Completed);
    QCOMPARE(read(m_env->folder.filePath("highlights/a.htm")), "pagina");
    QVERIFY(m_env->messages.requests().isEmpty());
}

void TestFileListSync::stopBetweenFiles()
{
    TestHttpServer &server = m_env->server;
    server.setRoute(kHigh + "lista.txt", "a.htm\r\nb.htm\r\nc.htm\r\n");
    for (const char *page : {"a.htm", "b.htm", "c.htm"})
        server.setRoute(kHigh + page, "x");
    // The stop button pressed while b.htm is on its way: b.htm arrives, c.htm is not asked for.
    server.setRequestHook(this, [this](const TestHttpServer::Request &request) {
        // The flag goes up when the request reaches the server, which is after the check made
        // before b.htm and ahead of the one before c.htm. A stop takes effect between files and
        // never cuts one short.
        if (request.path.endsWith("b.htm"))
            m_stop = true;
    });
    // A stop is not a failure: the outcome is Completed, with the usual closing line and the
    // finished hook.
    QCOMPARE(run(FileListSync::Kind::Highlights), FileListSync::Outcome::Completed);
    server.setRequestHook(nullptr, {});
    QCOMPARE(server.requestCount(kHigh + "c.htm"), 0);
    QVERIFY(QFile::exists(m_env->folder.filePath("highlights/b.htm")));
    QCOMPARE(m_view.lines.last(), QString("Download highlights completato con successo."));
    QVERIFY(m_hooks.contains("finished"));
}

void TestFileListSync::channelFilesAndLogos()
{
    ListingsFixture::setChannels({{1, "Rai 1"}, {2, "Rai 2"}, {3, "Rai 3"}});
    TestHttpServer &server = m_env->server;
    // Rai 1 is new, Sconosciuto has no channel code, Rai 2 is already set aside, and RAI 3 matches
    // its channel in spite of the capitals. There is no route for 2.gif, so asking for it would
    // make the run fail.
    server.setRoute(kTv + "lista.txt",
                    "Rai 1.orv\r\nSconosciuto.orv\r\nRai 2.orv\r\nRAI 3.ORV\r\n");
    server.setRoute(kTv + "Rai%201.orv", "[Palinsesto]\r\nNome=Rai 1\r\n");
    server.setRoute(kTv + "Sconosciuto.orv", "?");
    server.setRoute(kTv + "RAI%203.ORV", "3");
    server.setRoute(kTv + "1.gif", "nuovo logo");
    server.setRoute(kTv + "3.gif", "logo 3");
    // A channel file already here brings no logo, even when the logo is missing.
    QVERIFY(m_env->folder.writeFile("tv/restanti/rai 2.orv", "messo da parte"));
    QVERIFY(m_env->folder.writeFile("loghitv/1.gif", "vecchio logo"));

    QCOMPARE(run(FileListSync::Kind::ChannelFiles), FileListSync::Outcome::Completed);

    // Each new file is followed directly by its logo, so the two kinds of request alternate
    // instead of running in two passes.
    QCOMPARE(server.paths(),
             (QList<QByteArray>{kTv + "lista.txt", kTv + "Rai%201.orv", kTv + "1.gif",
                                kTv + "Sconosciuto.orv", kTv + "RAI%203.ORV", kTv + "3.gif"}));
    // A logo replaces the one already there, unlike a channel file or page, which is left alone
    // once present.
    QCOMPARE(read(m_env->folder.filePath("loghitv/1.gif")), "nuovo logo");
    QCOMPARE(read(m_env->folder.filePath("loghitv/3.gif")), "logo 3");
    QCOMPARE(read(m_env->folder.filePath("tv/Rai 1.orv")), "[Palinsesto]\r\nNome=Rai 1\r\n");
    QVERIFY(QFile::exists(m_env->folder.filePath("tv/Sconosciuto.orv")));
    // An empty code joined to the extension would give exactly this name.
    QVERIFY(!QFile::exists(m_env->folder.filePath("loghitv/.gif")));
    // The unknown channel's lookup says so itself.
    QCOMPARE(m_env->messages.texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    QCOMPARE(m_hooks, (QStringList{"caption Scaricamento Nuovi Palinsesti", "finished"}));
    QVERIFY(QFile::exists(m_env->folder.filePath("TempDir/listap.txt")));
}

QTEST_MAIN(TestFileListSync)
#include "TestFileListSync.moc"
