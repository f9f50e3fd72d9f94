// Thousands of random page scripts built from the command grammar, each run for two days through
// the fuzz host and its checks. The seeds are fixed, so every run of the test sees the same
// scripts; a failure names the seed, and the input can be replayed from the message.
#include "FuzzHost.h"
#include "platform/Win1252.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Each script is run for two days, so the host counts 6000 runs in the end.
constexpr int kScripts = 3000;

// Searches in the scripts and the lines of the pages draw on the same words, so that a good share
// of the searches find something.
const QStringList kWords
    = {"titolo", "ora", "<b>", "</b>", "Film", "Sport", "\">", "</span>", "programma", "", "x"};
// These serve as stored values, page text and cursor operands alike, hence the mix of whole,
// negative and fractional numbers, addresses, plain words and a blank.
const QStringList kTexts = {"Film",
                            "Sport estremo",
                            "20:30",
                            "http://guida.test/p",
                            "https://guida.test/q r",
                            "ftp://guida.test/",
                            "0",
                            "1",
                            "5",
                            "12",
                            "-3",
                            "2.5",
                            "abc",
                            " "};
// Two labels differ only in case, and nothing makes sure that a label used by a jump is also
// defined in the script.
const QStringList kLabels = {"uno", "due", "UNO", "fine"};

// Builds one complete input from one seed. All choices come from a single random sequence, so
// adding, removing or reordering a draw changes what the later ones give, and an old seed then
// stands for another script.
class ScriptGenerator
{
public:
    explicit ScriptGenerator(quint32 seed)
        : m_random(seed)
    {}

    FuzzInput input()
    {
        FuzzInput in;
        // All eight bits are drawn at random; the one that makes the page fetch fail is cleared
        // again below nine times in ten.
        in.settings = quint8(m_random.bounded(256));
        in.answers = m_random.generate64();
        // Lines are joined with CR LF and encoded as Windows-1252 bytes, and the last line gets
        // its line end as well.
        in.script = Win1252::encode(script().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        in.page = page();
        in.secondary = page();
        in.poster = chance(2) ? QByteArray("PIC poster") : QByteArray("niente");
        // The real page fetch fails now and then; other fetches as the settings say.
        if (!chance(10))
            in.settings &= quint8(~FuzzInput::MainFetchFails);
        return in;
    }

private:
    // True once in outOf times on average, so chance(10) is one in ten; outOf must be positive.
    bool chance(int outOf) { return m_random.bounded(outOf) == 0; }
    // The list must not be empty. The result refers into the list, so when a temporary list is
    // passed, it has to be used or copied within the same statement.
    template<typename T> const T &pick(const QList<T> &list)
    {
        return list.at(m_random.bounded(int(list.size())));
    }

    /** Mostly valid references, sometimes out of range, malformed or unclosed. */
    QString ref()
    {
        // Nine draws in twelve give a two-digit reference from #00# to #07#. With so few
        // variables, commands often read what earlier ones wrote.
        switch (m_random.bounded(12)) {
        case 0:
            return QStringLiteral("#51#");
        case 1:
            return QStringLiteral("#x1#");
        case 2:
            return QStringLiteral("#0");
        default:
            return QStringLiteral("#%1#").arg(m_random.bounded(8), 2, 10, QLatin1Char('0'));
        }
    }

    QString tail()
    {
        // One command in four gets an error clause, half of those in lower case.
        switch (m_random.bounded(8)) {
        case 0:
            return QStringLiteral("#ONERROR#=*STOP*");
        case 1:
            return QStringLiteral("#onerror#=*ASK*");
        default:
            return {};
        }
    }

    QString command()
    {
        // The bound equals the numbered cases plus the default, so the 34 commands are equally
        // likely. A new case needs a higher bound, or the default would no longer be reached.
        switch (m_random.bounded(34)) {
        case 0:
            return "#FINDLINE#=" + pick(kWords) + ref() + tail();
        case 1:
            return QStringLiteral("#SAVEDATA#");
        case 2:
            return "#TAKETYPE#=" + ref();
        case 3:
            return "#TAKECODE#=" + ref();
        case 4:
            return "#TAKEHOUR#=" + ref();
        case 5:
            return "#TAKELINK#=" + ref();
        case 6:
            return "#TAKETITLE#=" + ref();
        case 7:
            return "#FIND#=" + pick(kWords) + ref() + tail();
        case 8:
            return "#TAKEWORD#=" + ref() + ref() + ref();
        case 9:
            return "#TAKEWORDLEN#=" + ref() + ref() + ref();
        case 10:
            return "#PUT#=" + pick(kTexts) + ref();
        case 11:
            return QStringLiteral("#READNEXTLINE#");
        case 12:
            return "#TITLE#=" + ref();
        case 13:
            return QStringLiteral("#RESETCURSOR#");
        case 14:
            return "#SETCURSOR#=" + pick(kTexts);
        case 15:
            return "#TAKECOMMENTS#=" + ref();
        case 16:
            return "#COMPUTECURSOR#=" + pick(kTexts);
        case 17:
            return "#PUTCURSOR#=" + ref();
        case 18:
            return "#CHECKVARIABLE#=" + ref();
        case 19:
            return QStringLiteral("#STARTDELETETAGS#");
        case 20:
            return QStringLiteral("#STARTSUBSTITUTETAGS#");
        case 21:
            return "#GOTO#=" + pick(kLabels);
        case 22:
            return QStringLiteral("#STARTREADWEB#");
        case 23:
            return "#TAKEPOSTER#=" + ref();
        case 24:
            return "#STRING#=" + ref() + "=" + pick(kTexts) + ref() + pick(kTexts) + tail();
        case 25:
            return QStringLiteral("#RESTOREWEB#");
        case 26:
            return "#OPENNEWWEB#=" + ref();
        case 27:
            return ":" + pick(kLabels);
        case 28:
            // The empty operator is possible here, and a block command drawn this way has no
            // partner, unlike the blocks made in body.
            return "#IF#=" + ref() + ref() + pick(QStringList{"==", "<>", "<<", ">>", ""});
        case 29:
            return "#WHILE#=" + ref() + ref() + pick(QStringList{"==", ""});
        case 30:
            return QStringLiteral("#ENDIF#");
        case 31:
            return QStringLiteral("#STARTGODEEP#");
        case 32:
            return QStringLiteral("#ENDGODEEP#");
        default:
            return QStringLiteral("#REPEAT#");
        }
    }

    /** Lines with blocks that mostly close where they should. */
    QStringList body(int depth)
    {
        QStringList lines;
        const int count = 1 + int(m_random.bounded(8));
        for (int i = 0; i < count; ++i) {
            // Three shapes in ten open a block, and the others give a single command. From depth 3
            // on they all do, which ends the recursion: at most three blocks made here lie inside
            // one another.
            const int shape = int(m_random.bounded(10));
            if (depth < 3 && shape == 0) {
                lines << "#IF#=" + ref() + ref() + pick(QStringList{"==", "<>", "<<", ">>"})
                      << body(depth + 1);
                // One block in eight is left open on purpose.
                if (!chance(8))
                    lines << QStringLiteral("#ENDIF#");
            } else if (depth < 3 && shape == 1) {
                // Reading a line at the top of the loop moves each pass forward in the page. The
                // condition closes the loop and lacks its operator about half the time.
                lines << QStringLiteral("#REPEAT#") << QStringLiteral("#READNEXTLINE#")
                      << body(depth + 1)
                      << "#WHILE#=" + ref() + ref() + pick(QStringList{"==", ""});
            } else if (depth < 3 && shape == 2) {
                lines << QStringLiteral("#STARTGODEEP#") << body(depth + 1)
                      << QStringLiteral("#ENDGODEEP#");
            } else {
                lines << command();
            }
        }
        return lines;
    }

    QStringList script()
    {
        QStringList lines{QStringLiteral("generato")};
        if (!chance(20)) {
            // The list mixes addresses with date fields, blanks and capitals with malformed ones
            // that lack the slashes or the scheme.
            const QString address = pick(QStringList{
                "http://guida.test/#DAY#-#MONTH#.html", "https://guida.test/#LONGYEAR# a b",
                "http://guida.test/oggi", "  HTTPS://guida.test/x ", "http:guida", "guida.test"});
            lines << "#WEBQUERY#=" + address;
        }
        if (chance(2))
            lines << "#SCRIPTGENERATION#=" + pick(QStringList{"1", "2", "abc", "3,x"});
        if (chance(4))
            lines << QStringLiteral("#REPLACESPACES#=+");
        // The tables for deleting and substituting tags. An empty line stands among the entries,
        // and once in five times the second substitution is blank too.
        const QStringList blocks{
            "#DELETETAGS#",       "#1#=<b>",          "#2#=</b>",      "",
            "#ENDDELETETAGS#",    "#SUBSTITUTETAGS#", "1=Film=Cinema", chance(5) ? "" : "2=a=b",
            "#ENDSUBSTITUTETAGS#"};
        // Decides whether the tables stand before or after the sections, since both orders are to
        // be tried.
        const bool blocksFirst = chance(2);
        if (blocksFirst)
            lines << blocks;
        if (!chance(10))
            lines << QStringLiteral("#DOWNLOADINFO#") << body(0);
        // Drawn apart from the opening line above, so a section can lack its start, its end or
        // both.
        if (!chance(10))
            lines << QStringLiteral("#ENDDOWNLOADINFO#");
        if (chance(2))
            lines << QStringLiteral("#COMMENTS#") << body(0) << QStringLiteral("#ENDCOMMENTS#");
        if (!blocksFirst)
            lines << blocks;
        return lines;
    }

    QByteArray page()
    {
        QByteArray bytes;
        // From 0 to 11 lines, so an empty page occurs as well.
        const int count = int(m_random.bounded(12));
        for (int i = 0; i < count; ++i) {
            bytes += Win1252::encode(pick(kWords) + QLatin1Char(' ') + pick(kTexts) + pick(kWords));
            // The line end is chosen anew for each line, so a single page can mix all three kinds.
            bytes += pick(QList<QByteArray>{"\r\n", "\n", "\r"});
        }
        return bytes;
    }

    QRandomGenerator m_random;
};

} // namespace

class TestScriptGenerator : public QObject
{
    Q_OBJECT

private slots:
    void randomScripts();
};

void TestScriptGenerator::randomScripts()
{
    // One host serves all the scripts, so its statistics add up over the whole loop.
    FuzzHost host;
    for (quint32 seed = 1; seed <= quint32(kScripts); ++seed) {
        // A fresh generator per seed makes any failure repeatable from its seed alone, without the
        // scripts before it.
        const FuzzInput input = ScriptGenerator(seed).input();
        // An empty text means that all checks held; the first failure ends the test.
        const QString failure = host.run(input);
        if (!failure.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1: %2\n%3")
                                 .arg(seed)
                                 .arg(failure, QString::fromLatin1(input.pack().toBase64()))));
    }
    // The scripts must reach the engine's paths, not die at the header.
    const FuzzHost::Stats &stats = host.stats();
    QCOMPARE(stats.runs, 2 * kScripts);
    // These limits depend on the odds chosen in the generator. After a change there, a failure
    // here can mean that the scripts have become too broken or too tame, and not that the engine
    // is wrong.
    QVERIFY(stats.rows > 1000);
    QVERIFY(stats.messages > 1000);
    // Each outcome numbered 0 to 5 must have turned up at least once.
    for (int outcome = 0; outcome < 6; ++outcome)
        QVERIFY2(stats.outcomes[outcome] > 0, qPrintable(QString::number(outcome)));
    // More than 1500 of the 6000 runs have to reach a normal end.
    QVERIFY(stats.outcomes[int(ScriptRunner::Outcome::Completed)] > stats.runs / 4);
}

QTEST_GUILESS_MAIN(TestScriptGenerator)
#include "TestScriptGenerator.moc"
