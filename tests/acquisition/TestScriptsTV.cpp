#include "ScriptTestHost.h"
#include "app/Global.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// The commands share this text with a keyword in place of %1. It is not always their own keyword:
// #TITLE# reports #MOVIETITLE#, and #TAKECOMMENTS# reports #TAKECOMMENT#.
const QString kIncomplete = QStringLiteral("Error on Script Expression : The %1 Instruction is not "
                                           "complete !");

QString incomplete(const QString &command)
{
    return kIncomplete.arg(command);
}

/** Reads the web line into variable `n`: "#TAKEWORD#=" from position 0 to the end. */
QStringList captureWebLine(int n)
{
    // Variable 48 serves as start and end at once: start 0 lies before the first character, and
    // end 0 means the end of the line. The number is padded to two digits, as references are
    // written. A script that uses this helper must leave variable 48 alone.
    return {QStringLiteral("#PUT#=0#48#"),
            QStringLiteral("#TAKEWORD#=#%1##48##48#").arg(n, 2, 10, QLatin1Char('0'))};
}

} // namespace

class TestScriptsTV : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
    void operands_data();
    void operands();
    void incompleteAndFailing_data();
    void incompleteAndFailing();
    void runtimeErrorUnwindsToRetryCancel();
    void cancelOnMessageEndsLoop();
    void stateAcrossRuns();
    void pageLines_data();
    void pageLines();
    void secondaryPage();
    void secondOpenClosesFirst();
    void onlyWebAddressesAreFetched();
    void tagBlocks();
    void stringExpansion_data();
    void stringExpansion();
    void ifOperators_data();
    void ifOperators();
    void whileLoops_data();
    void whileLoops();
    void gotoLabels();
    void failedGotoStaysOnItsLine();
    void goDeep_data();
    void goDeep();
    void findAndCursor();
    void takeWord_data();
    void takeWord();
    void savedataRowsAndRecord();
    void rowNumbersNeverWrap();
};

void TestScriptsTV::dispatch_data()
{
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QString>("expected"); // variable 05 afterwards
    QTest::addColumn<int>("rows");

    QTest::addRow("text before the keyword")
        << QStringList{"xx #PUT#=abc#05#"} << QStringList{} << "abc" << 0;
    QTest::addRow("any letter case") << QStringList{"#pUt#=abc#05#"} << QStringList{} << "abc" << 0;
    // Keywords are tried in a fixed order and not by their place in the line. #FIND# stands first
    // here, yet #FINDLINE# is what runs; it finds "abc" in the second page line and puts 1 into
    // variable 05.
    QTest::addRow("FINDLINE before FIND") << QStringList{"#FIND#=abc#06# #FINDLINE#=abc#05#"}
                                          << QStringList{"uno", "due abc"} << "1" << 0;
    // A line runs one command only: #SAVEDATA# wins, so a row appears and variable 05 stays empty.
    QTest::addRow("SAVEDATA before PUT")
        << QStringList{"#PUT#=x#05##SAVEDATA#"} << QStringList{} << "" << 1;
    // Start 0 and length 3 give "abc". Taken for #TAKEWORD#, the 3 would be an end position that
    // is itself left out, and the result would be "ab".
    QTest::addRow("TAKEWORDLEN is not TAKEWORD")
        << QStringList{"#READNEXTLINE#", "#PUT#=0#02#", "#PUT#=3#03#", "#TAKEWORDLEN#=#05##02##03#"}
        << QStringList{"abcdef"} << "abc" << 0;
    // #RESETCURSOR# puts the cursor at 1, not at the 0 a section starts with.
    QTest::addRow("RESETCURSOR is not SETCURSOR")
        << QStringList{"#SETCURSOR#=9", "#RESETCURSOR#", "#PUTCURSOR#=#05#"} << QStringList{} << "1"
        << 0;
    QTest::addRow("ENDIF alone does nothing")
        << QStringList{"#ENDIF#", "#PUT#=ok#05#"} << QStringList{} << "ok" << 0;
    QTest::addRow("a line without keyword does nothing")
        << QStringList{"PUT=abc#05#", ":etichetta", "#PUT#=ok#05#"} << QStringList{} << "ok" << 0;
}

void TestScriptsTV::dispatch()
{
    QFETCH(QStringList, section);
    QFETCH(QStringList, page);
    QFETCH(QString, expected);
    QFETCH(int, rows);

    ScriptTestHost h;
    h.servePage(page);
    h.writeSectionScript(section);
    QCOMPARE(h.run().outcome, ScriptRunner::Outcome::Completed);
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(5), expected);
    QCOMPARE(int(h.rows.rows.size()), rows);
    // Pins the size of the keyword table, so a keyword added or lost by accident shows up here.
    QCOMPARE(ScriptsTV::keywords().size(), 32);
}

void TestScriptsTV::operands_data()
{
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    // "#STRING#=#05#=" is 14 characters long, so the text begins right behind it; the reference
    // inside the text is replaced by Q.
    QTest::addRow("STRING text at keyword + 14")
        << QStringList{"#PUT#=Q#01#", "#STRING#=#05#=x#01#y"} << "v05"
        << "xQy";
    QTest::addRow("STRING skips the 14th character unseen")
        << QStringList{"#STRING#=#05#?abc"} << "v05"
        << "abc";
    // The offset counts from the keyword and not from the start of the line, so the leading "zz "
    // does no harm.
    QTest::addRow("STRING after other text") << QStringList{"zz #STRING#=#05#=abc"} << "v05"
                                             << "abc";
    QTest::addRow("one reference needs no closing #") << QStringList{"#PUT#=9#05"} << "v05"
                                                      << "9";
    // #TAKEHOUR# trims the value on its way into the record, while #TITLE# in the next case keeps
    // the blanks.
    QTest::addRow("field command without closing #")
        << QStringList{"#PUT#=  20:30 #05#", "#TAKEHOUR#=#05"} << "hour"
        << "20:30";
    // The character after the keyword is passed over without a look at it, so "?" does as well as
    // "=".
    QTest::addRow("TITLE skips one character")
        << QStringList{"#PUT#= Film #03#", "#TITLE#?#03#"} << "title"
        << " Film ";
    QTest::addRow("SETCURSOR takes the rest of the line")
        << QStringList{"#SETCURSOR#=12 "} << "cursor"
        << "12 ";
    QTest::addRow("SETCURSOR skips one character") << QStringList{"#SETCURSOR#x7"} << "cursor"
                                                   << "7";
    QTest::addRow("COMPUTECURSOR backwards")
        << QStringList{"#SETCURSOR#=5", "#COMPUTECURSOR#=-2"} << "cursor"
        << "3";
    // Only the leading number of the operand counts: "1.5abc" is 1.5, and 5 plus 1.5 gives 6.5.
    QTest::addRow("COMPUTECURSOR with a fraction")
        << QStringList{"#SETCURSOR#=5", "#COMPUTECURSOR#=1.5abc"} << "cursor"
        << "6.5";
    // A cursor that holds no number counts as 0, so the result is 0 plus 4.
    QTest::addRow("COMPUTECURSOR on a text cursor")
        << QStringList{"#SETCURSOR#=abc", "#COMPUTECURSOR#=4"} << "cursor"
        << "4";
    // Nothing stands between the equals sign and the reference. This is a complete command that
    // clears the variable, not an incomplete one.
    QTest::addRow("PUT with empty text") << QStringList{"#PUT#=x#05#", "#PUT#=#05#"} << "v05"
                                         << "";
}

void TestScriptsTV::operands()
{
    QFETCH(QStringList, section);
    QFETCH(QString, what);
    QFETCH(QString, expected);

    ScriptTestHost h;
    h.servePage({});
    // Each section starts with the cursor at "0": keep it in a variable.
    h.writeSectionScript(section << QStringLiteral("#PUTCURSOR#=#49#"));
    h.run();
    QCOMPARE(h.messages(), QStringList());
    // `what` names the place to look at; anything but v05, hour and title means the cursor saved
    // in variable 49.
    if (what == u"v05")
        QCOMPARE(h.var(5), expected);
    else if (what == u"hour")
        QCOMPARE(h.record.text(RecordField::Hour), expected);
    else if (what == u"title")
        QCOMPARE(h.record.text(RecordField::Title), expected);
    else
        QCOMPARE(h.var(49), expected);
}

void TestScriptsTV::incompleteAndFailing_data()
{
    QTest::addColumn<QStringList>("lines"); // the last one is the command under test
    QTest::addColumn<bool>("scriptError");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<bool>("general");    // the message is the runner's general failure
    QTest::addColumn<bool>("stops");      // the section ends after the command

    const QString s
        = QStringLiteral("Error on Script Expression : The %1 Instruction is not complete !");
    // Builds the cases in which the command itself reports. Errors that rise to the runner come
    // from `failure` further down, and they end the section here because no Retry is queued.
    auto row = [&](const char *tag, QStringList lines, bool scriptError, const QString &message,
                   bool stops) {
        QTest::addRow("%s", tag) << lines << scriptError << message << false << stops;
    };
    row("FINDLINE without #", {"#FINDLINE#=abc"}, false, incomplete("#FINDLINE#"), false);
    // An incomplete #FIND# ends the section, whereas an incomplete #FINDLINE# in the case before
    // only reports and lets it go on.
    row("FIND without #", {"#FIND#=abc"}, false, incomplete("#FIND#"), true);
    row("TAKEWORD two references", {"#TAKEWORD#=#01##02#"}, false, incomplete("#TAKEWORD#"), true);
    // ScriptError is on and the message still comes. The same switch silences #TAKEWORD# when
    // nothing lies between its two positions.
    row("TAKEWORD closing # missing", {"#TAKEWORD#=#01##02##03"}, true, incomplete("#TAKEWORD#"),
        true);
    row("TAKEWORDLEN incomplete", {"#TAKEWORDLEN#=#01##02##03"}, false, incomplete("#TAKEWORDLEN#"),
        true);
    row("PUT without #", {"#PUT#=abc"}, false, incomplete("#PUT#"), true);
    row("PUTCURSOR without #", {"#PUTCURSOR#=05"}, false, incomplete("#PUTCURSOR#"), true);
    row("IF second reference open", {"#IF#=#01##02=="}, false, incomplete("#IF#"), true);
    row("WHILE one reference", {"#WHILE#=#01#"}, false, incomplete("#WHILE#"), true);
    row("GOTO to no label", {"#GOTO#=nowhere"}, false,
        "Error on Script Expression : The #GOTO# Instruction point to a label that didn't exist!",
        true);
    row("TAKECODE without #", {"#TAKECODE#=05"}, false, incomplete("#TAKECODE#"), true);
    row("TAKEHOUR without #", {"#TAKEHOUR#=05"}, false, incomplete("#TAKEHOUR#"), true);
    row("TAKETITLE without #", {"#TAKETITLE#=05"}, false, incomplete("#TAKETITLE#"), true);
    row("TITLE names MOVIETITLE", {"#TITLE#=05"}, false, incomplete("#MOVIETITLE#"), true);
    row("TAKELINK without #", {"#TAKELINK#=05"}, false, incomplete("#TAKELINK#"), true);
    row("TAKETYPE not silenced", {"#TAKETYPE#=05"}, true, incomplete("#TAKETYPE#"), true);
    row("TAKECOMMENTS names TAKECOMMENT", {"#TAKECOMMENTS#=05"}, false, incomplete("#TAKECOMMENT#"),
        true);
    // The switch removes the message but not the effect: the section ends as it does in the case
    // before.
    row("TAKECOMMENTS silenced", {"#TAKECOMMENTS#=05"}, true, QString(), true);
    row("TAKEPOSTER not silenced", {"#TAKEPOSTER#=05"}, true, incomplete("#TAKEPOSTER#"), true);
    row("OPENNEWWEB without #", {"#OPENNEWWEB#=05"}, false,
        "Error on Script Expression : #OPENNEWWEB# ", false);
    row("OPENNEWWEB number 0", {"#OPENNEWWEB#=#00#"}, false,
        "Error on Script Expression : #OPENNEWWEB# ", false);
    // The page of these cases has a single line, so the second read is already past the end. That
    // is reported, but the section goes on.
    row("READNEXTLINE at the page end", {"#READNEXTLINE#", "#READNEXTLINE#"}, false,
        "The Web Page Is End, This Shouldn't Happen ! Take a look at #REPEAT#-#WHILE# Function ",
        false);
    row("FINDLINE not found, ASK", {"#FINDLINE#=zzz#05##ONERROR#=*ASK*"}, false,
        "Can't Find The Word : zzz", false);
    // The keyword #ONERROR# is found in any letter case, but its label is compared exactly:
    // "*STOP*" ends the section and "*stop*" in the next case does not.
    row("FINDLINE not found, STOP", {"#FINDLINE#=zzz#05##onerror#=*STOP*"}, false, QString(), true);
    row("FINDLINE not found, other label", {"#FINDLINE#=zzz#05##ONERROR#=*stop*"}, false, QString(),
        false);
    // The cursor has to be set first, because a section starts at 0 and #FIND# from there is a
    // general failure.
    row("FIND not found, ASK", {"#RESETCURSOR#", "#FIND#=zzz#05##ONERROR#=*ASK*"}, false,
        "Can't Find The Word : zzz On the #FIND# Script", false);
    row("FIND not found, STOP", {"#RESETCURSOR#", "#FIND#=zzz#05##ONERROR#=*STOP*"}, false,
        QString(), true);
    row("TAKEWORD nothing between", {"#PUT#=5#02#", "#PUT#=6#03#", "#TAKEWORD#=#01##02##03#"},
        false, incomplete("#TAKEWORD#"), false);
    // Here the switch changes the flow as well: with the message shown the section goes on,
    // silenced it ends.
    row("TAKEWORD nothing between, silenced",
        {"#PUT#=5#02#", "#PUT#=6#03#", "#TAKEWORD#=#01##02##03#"}, true, QString(), true);

    auto failure = [&](const char *tag, QStringList lines) {
        QTest::addRow("%s", tag) << lines << false << QString() << true << true;
    };
    failure("FIND right after the section start", {"#FIND#=a#01#"});
    // Variable 50 is the last one, so 51 fails at run time, and it is the runner that reports it.
    failure("reference above 50", {"#PUT#=x#51#"});
    failure("reference not a number", {"#PUT#=x#5a#"});
    failure("field reference above 50", {"#TAKEHOUR#=#51#"});
    failure("STRING without #", {"#STRING#=ab=c"});
    // The skipped character is the "#" that should open the reference, which leaves "03#" to be
    // read.
    failure("TITLE reads from one character on", {"#PUT#=x#03#", "#TITLE##03#"});
    failure("TAKEWORD start not a number", {"#PUT#=x#02#", "#TAKEWORD#=#01##02##03#"});
    // Variable 47 is never set: an empty start position is an error and does not count as 0.
    failure("TAKEWORD empty start", {"#TAKEWORD#=#01##47##03#"});
    // 99999 is a proper number but does not fit into 16 bits, so the conversion overflows.
    failure("CHECKVARIABLE past 16 bits", {"#CHECKVARIABLE#=#99999"});
    // No second page is open, so #RESTOREWEB# leaves nothing to read from, and the next read
    // fails.
    failure("read after closing the page", {"#RESTOREWEB#", "#READNEXTLINE#"});
}

void TestScriptsTV::incompleteAndFailing()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, scriptError);
    QFETCH(QString, message);
    QFETCH(bool, general);
    QFETCH(bool, stops);

    ScriptTestHost h;
    Global::Config.ScriptError = scriptError;
    h.servePage({"una riga"});
    QStringList section = lines;
    // The marker runs only if the command under test lets the section go on.
    section << QStringLiteral("#PUT#=ran#30#");
    // A delete block so that a tag command reaches its variable.
    h.writeSectionScript(section, {}, {"#DELETETAGS#", "#1#=x", "#ENDDELETETAGS#"});
    h.run();

    const int line = ScriptTestHost::FirstSectionLine + int(lines.size()) - 1;
    QStringList expected;
    if (general)
        expected << ScriptTestHost::generalFailure(line);
    else if (!message.isEmpty())
        expected << ScriptTestHost::scriptMessage(message, line);
    QCOMPARE(h.messages(), expected);
    for (const MessageRequest &request : h.sink.requests()) {
        QCOMPARE(request.buttons, MsgButtons::RetryCancel);
        QCOMPARE(request.icon, MsgIcon::Information);
        // The engine gives its own messages a title; a general failure comes from the runner and
        // has none.
        QCOMPARE(request.title, general ? QString() : QStringLiteral("Script Engine Information"));
    }
    QCOMPARE(h.var(30), stops ? QString() : QStringLiteral("ran"));
}

void TestScriptsTV::runtimeErrorUnwindsToRetryCancel()
{
    // The failing line sits two levels deep, inside an #IF# within a loop, to show what becomes of
    // the open blocks when an error passes through them.
    const QStringList section = {
        "#PUT#=1#01#",        // 4
        "#REPEAT#",           // 5
        "#IF#=#01##01#==",    // 6
        "#PUT#=deep#02#",     // 7
        "#TAKEHOUR#=#51#",    // 8: fails inside the block inside the loop
        "#PUT#=after#03#",    // 9
        "#ENDIF#",            // 10
        "#WHILE#=#01##01#==", // 11: no loop is open any more: ends, no jump back
        "#PUT#=end#05#",      // 12
    };
    {
        ScriptTestHost h;
        h.servePage({});
        h.sink.queueAnswer(MsgAnswer::Retry);
        h.writeSectionScript(section, {"#PUT#=comments#06#"});
        QCOMPARE(h.run().outcome, ScriptRunner::Outcome::Completed);
        QCOMPARE(h.messages(), QStringList{ScriptTestHost::generalFailure(8)});
        QCOMPARE(h.var(2), QStringLiteral("deep"));
        QCOMPARE(h.var(3), QStringLiteral("after"));
        QCOMPARE(h.var(5), QStringLiteral("end"));
        QCOMPARE(h.var(6), QStringLiteral("comments"));
    }
    {
        ScriptTestHost h;
        h.servePage({});
        // No answer is queued here, which counts as Cancel.
        h.writeSectionScript(section, {"#PUT#=comments#06#"});
        QCOMPARE(h.run().outcome, ScriptRunner::Outcome::Cancelled); // Cancel: the run ends
        QCOMPARE(h.messages(), QStringList{ScriptTestHost::generalFailure(8)});
        QCOMPARE(h.var(3), QString());
        QCOMPARE(h.var(6), QString());
        QCOMPARE(h.engine.openPageCount(), 0);
        QCOMPARE(h.state().RigaCorrente, 0);
    }
}

void TestScriptsTV::cancelOnMessageEndsLoop()
{
    // A loop that would never end: Cancel on a script message inside it ends it.
    for (int answer : {int(MsgAnswer::Cancel), int(MsgAnswer::Retry)}) {
        ScriptTestHost h;
        h.servePage({"a", "b"});
        // More answers than 2,000 steps can ask for, so the queue does not run dry and Retry stays
        // the answer until the budget is spent.
        for (int i = 0; i < 5000; ++i)
            h.sink.queueAnswer(answer);
        h.engine.setLimits({.maxDepth = 64, .maxSteps = 2000, .maxTextLength = 1 << 20});
        h.writeSectionScript({"#REPEAT#", "#FINDLINE#=zzz#01##ONERROR#=*ASK*",
                              "#STRING#=#09#=#09#x", "#WHILE#=#01##01#==", "#PUT#=out#05#"});
        const ScriptRunner::Result result = h.run();
        if (answer == MsgAnswer::Cancel) {
            // The loop ends as soon as the command that asked returns; the section goes on
            // with the lines after it.
            QCOMPARE(result.outcome, ScriptRunner::Outcome::Completed);
            QCOMPARE(h.messages().size(), 1);
            QCOMPARE(h.var(9), QStringLiteral("x"));
            QCOMPARE(h.var(5), QStringLiteral("out"));
        } else {
            // Retry asks again on every turn until the budget ends the run.
            QCOMPARE(result.outcome, ScriptRunner::Outcome::Runaway);
            QVERIFY(h.messages().size() > 10);
            QVERIFY(h.downloadStatus.panelText(1).contains(QStringLiteral("Script interrotto")));
        }
    }
}

void TestScriptsTV::stateAcrossRuns()
{
    ScriptTestHost h;
    h.servePage({"prima riga del primo giorno"});
    // Leaves traces in several places at once: variables, the web line, the variable chosen by
    // #CHECKVARIABLE#, record fields taken after the last save, and the loop state.
    h.writeSectionScript({"#PUT#=kept#05#", "#READNEXTLINE#", "#CHECKVARIABLE#=#07#",
                          "#PUT#=a<b>b#07#", "#PUT#=Film#04#", "#TAKETITLE#=#05#", "#SAVEDATA#",
                          "#SAVEDATA#", "#TAKETYPE#=#04#", "#TAKECODE#=#04#", "#REPEAT#",
                          "#WHILE#=#01##02#"},
                         {}, {"#DELETETAGS#", "#1#=<b>", "#ENDDELETETAGS#"});
    QCOMPARE(h.run().outcome, ScriptRunner::Outcome::Completed);
    QCOMPARE(h.rows.rows.size(), size_t(2));
    QCOMPARE(h.record.text(RecordField::Type), QStringLiteral("Film")); // taken, never saved
    QVERIFY(h.state().EsciRepeat);
    // Variables 01 and 02 are both empty and so equal, which ends the loop after one turn. The
    // exit flag and the loop's start line both stay set after the run.
    QVERIFY(h.state().InizioRepeat > 0);

    // The next channel-day: another page, a script that only looks at what is left.
    h.servePage({"altra pagina"});
    // There is no #READNEXTLINE# here, so #FIND# searches the line left by the first run: "primo"
    // begins at position 16 of "prima riga del primo giorno". The cursor is set to 1 beforehand
    // because a search from 0 fails.
    h.writeSectionScript({"#STRING#=#06#=#05#", "#SETCURSOR#=1", "#FIND#=primo#08#",
                          "#STARTDELETETAGS#", "#SAVEDATA#"},
                         {}, {"#DELETETAGS#", "#1#=<b>", "#ENDDELETETAGS#"});
    QCOMPARE(h.run(QStringLiteral("20260116"), QStringLiteral("Canale Due")).outcome,
             ScriptRunner::Outcome::Completed);
    QCOMPARE(h.var(6), QStringLiteral("kept")); // variables carry over
    QCOMPARE(h.var(8), QStringLiteral("16"));   // so does the web line
    QCOMPARE(h.var(7), QStringLiteral("a b"));  // and the tag variable
    QVERIFY(h.state().EsciRepeat);              // and the exit flags
    QCOMPARE(h.state().InizioRepeat, 0);        // the loop start does not
    QCOMPARE(h.rows.rows.size(), size_t(3));
    const ScriptRow &row = h.rows.rows.back();
    // Two rows were saved before, yet this one has number 1: the count belongs to the channel-day
    // and not to the engine.
    QCOMPARE(row.Numerazione, qint16(1)); // numbering restarts
    QCOMPARE(row.Type, QString());        // nothing of the last channel-day leaks
    QCOMPARE(row.Palinsesto, QStringLiteral("Canale Due"));
    QCOMPARE(row.Data, QStringLiteral("20260116"));
}

void TestScriptsTV::pageLines_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QStringList>("lines");

    const QByteArray mixed("A\r\nB\nC\rD");
    // A lone LF does not end a line for the reader, so B and C share one. That makes three lines,
    // and the fourth read finds the end of the page.
    QTest::addRow("as fetched: CR and CR LF end lines, LF stays")
        << mixed << 2 << QStringList{"A", "B\nC", "D", "<end>"};
    // The splitter turns "A\r\n" into "A\r\r\n". The reader ends a line at the first CR and
    // another at the CR LF behind it, hence the empty line after A.
    QTest::addRow("split: every LF piece a line, CR before LF gives an empty line")
        << mixed << 1 << QStringList{"A", "", "B", "C"};
    QTest::addRow("split: generation 0 splits as well")
        << mixed << 0 << QStringList{"A", "", "B", "C"};
    // These are the two lines the splitter adds, each ended by CR CR LF, so an empty line follows
    // each of them.
    QTest::addRow("split of an empty page: two lines of two blanks")
        << QByteArray() << 1 << QStringList{"  ", "", "  ", ""};
}

void TestScriptsTV::pageLines()
{
    QFETCH(QByteArray, page);
    QFETCH(int, generation);
    QFETCH(QStringList, lines);

    ScriptTestHost h;
    h.serve(ScriptTestHost::PageUrl, page);
    QStringList script{"test", "#WEBQUERY#=" + ScriptTestHost::PageUrl,
                       QStringLiteral("#SCRIPTGENERATION#=%1").arg(generation), "#DOWNLOADINFO#"};
    // Four reads are made whatever the page holds, and their lines land in variables 11 to 14.
    for (int i = 0; i < 4; ++i)
        script << QStringLiteral("#READNEXTLINE#") << captureWebLine(11 + i);
    script << "#ENDDOWNLOADINFO#";
    h.writeScript(script);
    h.run();
    QStringList read;
    for (int i = 0; i < 4; ++i)
        read << h.var(11 + i);
    if (lines.last() == u"<end>") {
        // The fourth read hit the end: the web line still holds the third line.
        QCOMPARE(h.messages().size(), 1);
        lines.last() = lines.at(2);
    }
    QCOMPARE(read, lines);
}

void TestScriptsTV::secondaryPage()
{
    ScriptTestHost h;
    h.servePage({"m1", "m2"});
    h.serve(QStringLiteral("http://guida.test/notte.html"), crlf({"s1", "s2", "s3"}));
    QStringList section{"#PUT#=http://guida.test/notte.html#12#", "#OPENNEWWEB#=#12#",
                        "#READNEXTLINE#"};
    section << captureWebLine(21);
    QStringList comments{"#READNEXTLINE#"};
    comments << captureWebLine(22) << "#RESTOREWEB#"
             << "#READNEXTLINE#" << captureWebLine(23);
    // An opened page stays current across the border between the sections until #RESTOREWEB# is
    // met. The day's page is different: each section that reads it starts from its top.
    h.writeSectionScript(section, comments);
    QCOMPARE(h.run().outcome, ScriptRunner::Outcome::Completed);
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(21), QStringLiteral("s1"));
    QCOMPARE(h.var(22), QStringLiteral("s2")); // still current in the second section
    QCOMPARE(h.var(23), QStringLiteral("m1")); // the fetched page, read again from its start
    QCOMPARE(h.state().NumeroFileWeb, 133);
    QCOMPARE(h.engine.openPageCount(), 0);
}

void TestScriptsTV::secondOpenClosesFirst()
{
    ScriptTestHost h;
    h.serve(QStringLiteral("http://guida.test/a.html"), crlf({"a1", "a2"}));
    h.serve(QStringLiteral("http://guida.test/b.html"), crlf({"b1", "b2"}));
    ScriptState &s = h.state();
    // The lines go straight into the engine's state and are run one at a time, so that the open
    // pages can be looked at between two commands. After a full run they would all be closed.
    s.ScriptGeneration = 2;
    s.RigheScript[1] = QStringLiteral("#PUT#=http://guida.test/a.html#12#");
    s.RigheScript[2] = QStringLiteral("#OPENNEWWEB#=#12#");
    s.RigheScript[3] = QStringLiteral("#PUT#=http://guida.test/b.html#13#");
    s.RigheScript[4] = QStringLiteral("#OPENNEWWEB#=#13#");
    s.RigheScript[5] = QStringLiteral("#READNEXTLINE#");
    // Hands the host to the engine without a runner. It is a scope object, so it has to outlive
    // the calls below.
    const ScriptsTV::RunScope run(h.engine, {.host = h.host});
    for (int i = 1; i <= 5; ++i) {
        // ESEGUI_ISTRUZIONE() executes the line that RigaCorrente names, so the number is set
        // before each call.
        s.RigaCorrente = i;
        h.engine.ESEGUI_ISTRUZIONE();
        // An open page is known by the number of the variable that held its address, which is 12
        // here.
        if (i == 2)
            QVERIFY(h.engine.isPageOpen(12));
    }
    QCOMPARE(h.engine.openPageCount(), 1);
    QVERIFY(!h.engine.isPageOpen(12));
    QCOMPARE(s.RigaWeb, QStringLiteral("b1"));
    QCOMPARE(h.messages(), QStringList());
    // No runner ends this run, so the page that is still open has to be closed by hand.
    h.engine.closeAllPages();
}

void TestScriptsTV::onlyWebAddressesAreFetched()
{
    ScriptTestHost h;
    h.servePage({"m1"});
    h.folder.writeFile(QStringLiteral("TempDir/FileWeb.txt"), "vecchia pagina\r\n");
    // Three kinds of address: the first two are turned away without a fetch, while the https one
    // is fetched but not served. That makes three messages but a single entry in the fetch list
    // besides the day's page.
    h.writeSectionScript({"#PUT#=file:///etc/passwd#12#", "#OPENNEWWEB#=#12#",
                          "#PUT#=ftp://guida.test/x#13#", "#OPENNEWWEB#=#13#",
                          "#PUT#=https://guida.test/x#14#", "#OPENNEWWEB#=#14#"});
    h.run();
    QCOMPARE(h.fetchers.fetched,
             QStringList({ScriptTestHost::PageUrl, QStringLiteral("https://guida.test/x")}));
    QCOMPARE(h.fetchers.refused, QStringList());
    // No page arrived: neither the stale copy nor anything else is opened.
    const QString message = ScriptTestHost::scriptMessage(
        QStringLiteral("Error on Script Expression : #OPENNEWWEB# "), 0);
    QCOMPARE(h.messages().size(), 3);
    for (const QString &text : h.messages())
        QVERIFY(text.startsWith(message.chopped(1)));
}

void TestScriptsTV::tagBlocks()
{
    ScriptTestHost h;
    h.servePage({});
    // The blocks may stand anywhere: here before the first section and after the last.
    h.writeScript({"test",
                   "#WEBQUERY#=" + ScriptTestHost::PageUrl,
                   "#SCRIPTGENERATION#=2",
                   "#DELETETAGS#",
                   "#1#=<b>",
                   "#2#=</b>",
                   "#3#",
                   "#ENDDELETETAGS#",
                   "#DOWNLOADINFO#",
                   "#PUT#=<b>uno</b><b>due &egrave;#07#",
                   "#CHECKVARIABLE#=#7x",
                   "#STARTDELETETAGS#",
                   "#STARTSUBSTITUTETAGS#",
                   "#PUT#=#08#",
                   "#CHECKVARIABLE#=#xx",
                   "#PUT#=due#00#",
                   "#STARTSUBSTITUTETAGS#",
                   "#ENDDOWNLOADINFO#",
                   "#COMMENTS#",
                   "#ENDCOMMENTS#",
                   "#SUBSTITUTETAGS#",
                   "1=&egrave;=\u00e8",
                   "2=due=tre=quattro",
                   "3==vuoto",
                   "#ENDSUBSTITUTETAGS#"});
    h.run();
    QCOMPARE(h.messages(), QStringList());
    // Two tags in a row leave two blanks; the replacements run in block order.
    QCOMPARE(h.var(7), QStringLiteral(" uno  tre=quattro \u00e8"));
    // "#CHECKVARIABLE#=#xx" holds no digits and so selects variable 0, just as "#7x" selected 7.
    // An entry is split at its first two equals signs, so the replacement for "due" is the whole
    // of "tre=quattro".
    QCOMPARE(h.var(0), QStringLiteral("tre=quattro"));
    // The choice of variable was 7 first and 0 later; the last one stays in force.
    QCOMPARE(h.state().VariabileTag, 0);
    QCOMPARE(h.state().RigaCorrente, 0);

    // An empty line in the substitute block fails on that line; in the delete block it is nothing.
    ScriptTestHost e;
    e.servePage({});
    // Both blocks hold an empty line, so the message shows which of the two complains.
    e.writeSectionScript({"#PUT#=abc#01#", "#CHECKVARIABLE#=#01#", "#STARTDELETETAGS#",
                          "#STARTSUBSTITUTETAGS#", "#PUT#=ran#30#"},
                         {},
                         {"#DELETETAGS#", "", "#ENDDELETETAGS#", "#SUBSTITUTETAGS#", "1=a=A", "",
                          "#ENDSUBSTITUTETAGS#"});
    e.run();
    // The section starts at 4 and has 5 lines, and 3 marker lines follow, so "#DELETETAGS#" stands
    // at 12. The second empty line is 5 further on, at 17.
    const int emptyLine = ScriptTestHost::FirstSectionLine + 5 + 3 + 5; // after both sections
    QCOMPARE(e.messages(), QStringList{ScriptTestHost::generalFailure(emptyLine)});
    // The entry above the empty line had already been applied when the error came, and that change
    // stays.
    QCOMPARE(e.var(1), QStringLiteral("Abc"));
    QCOMPARE(e.var(30), QString());
}

void TestScriptsTV::stringExpansion_data()
{
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QString>("expected");

    // Variable 01 gets "#02#" from the page: a text no command can write directly.
    const QStringList reference{"#READNEXTLINE#", "#PUT#=1#20#", "#PUT#=6#21#",
                                "#TAKEWORD#=#01##20##21#"};
    // References are replaced in rising order. #01# turns the text into "a#02#b", and when the
    // turn of 02 comes the new reference is there to be replaced, which gives "azb".
    QTest::addRow("a value holding a higher reference is expanded too")
        << (QStringList(reference) << "#PUT#=z#02#"
                                   << "#STRING#=#05#=a#01#b")
        << "azb";
    // Variable 02 holds "#01#", but the turn of 01 is over when that text arrives, so it stays as
    // it is.
    QTest::addRow("a lower reference is not")
        << QStringList{"#READNEXTLINE#",      "#READNEXTLINE#",          "#PUT#=1#20#",
                       "#PUT#=6#21#",         "#TAKEWORD#=#02##20##21#", "#PUT#=z#01#",
                       "#STRING#=#05#=a#02#b"}
        << "a#01#b";
    // Variable 50 can be written by #PUT#, but the replacement stops before it.
    QTest::addRow("#50# is never replaced")
        << QStringList{"#PUT#=z#50#", "#STRING#=#05#=#50#"} << "#50#";
    // The text is expanded completely before the variable is overwritten, so both references still
    // give q.
    QTest::addRow("the target's old value")
        << QStringList{"#PUT#=q#05#", "#STRING#=#05#=#05##05#"} << "qq";
    // The tail is recognised in any letter case and does not become part of the text.
    QTest::addRow("error tail cut") << QStringList{"#STRING#=#05#=abc#OnError#=*STOP*"} << "abc";
    // Only the exact four characters of "#01#" count: a missing zero, a blank or a missing closing
    // # leaves the text unchanged.
    QTest::addRow("references matched exactly")
        << QStringList{"#PUT#=z#01#", "#STRING#=#05#=#1#-# 01#-#01"} << "#1#-# 01#-#01";
}

void TestScriptsTV::stringExpansion()
{
    QFETCH(QStringList, section);
    QFETCH(QString, expected);

    ScriptTestHost h;
    h.servePage({"x#02#y", "x#01#y"});
    h.writeSectionScript(section);
    h.run();
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(5), expected);
}

void TestScriptsTV::ifOperators_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("operators");
    QTest::addColumn<bool>("endif");
    QTest::addColumn<bool>("runs");

    QTest::addRow("== case counts") << "abc"
                                    << "ABC"
                                    << "==" << true << false;
    QTest::addRow("== equal") << "abc"
                              << "abc"
                              << "==" << true << true;
    QTest::addRow("<> differ") << "a"
                               << "b"
                               << "<>" << true << true;
    // Compared as texts, "9" would come after "10"; as numbers it is the smaller one.
    QTest::addRow("<< numeric") << "9"
                                << "10"
                                << "<<" << true << true;
    // Text without a number counts as 0, and 0 is not less than 0, although "x" sorts before "y".
    QTest::addRow("<< two words are 0 and 0") << "x"
                                              << "y"
                                              << "<<" << true << false;
    QTest::addRow(">> numeric") << "10"
                                << "9"
                                << ">>" << true << true;
    // == is looked for first, wherever it stands in the line. 9 and 10 differ, so the block is
    // skipped, while << would have run it.
    QTest::addRow("== before <<") << "9"
                                  << "10"
                                  << "<< ==" << true << false;
    QTest::addRow("<> before <<") << "5"
                                  << "5"
                                  << "<<<>" << true << false;
    // Read as >> this would be false, since 5 is not greater than 9.
    QTest::addRow("<< before >>") << "5"
                                  << "9"
                                  << ">> <<" << true << true;
    QTest::addRow("no operator: lines run as if it were absent") << "a"
                                                                 << "b"
                                                                 << "" << true << true;
    // With no #ENDIF# there is nowhere to resume, so the line after the block is lost too. The
    // loss stops at the end of the section: the comments section still runs.
    QTest::addRow("false without ENDIF swallows the section") << "a"
                                                              << "b"
                                                              << "==" << false << false;
}

void TestScriptsTV::ifOperators()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, operators);
    QFETCH(bool, endif);
    QFETCH(bool, runs);

    ScriptTestHost h;
    h.servePage({});
    QStringList section{"#PUT#=" + left + "#01#", "#PUT#=" + right + "#02#",
                        "#IF#=#01##02#" + operators, "#PUT#=yes#05#"};
    if (endif)
        section << "#ENDIF#";
    section << "#PUT#=after#06#";
    h.writeSectionScript(section, {"#PUT#=comments#07#"});
    h.run();
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(5), runs ? QStringLiteral("yes") : QString());
    QCOMPARE(h.var(6), endif ? QStringLiteral("after") : QString());
    QCOMPARE(h.var(7), QStringLiteral("comments"));
}

void TestScriptsTV::whileLoops_data()
{
    QTest::addColumn<QString>("second"); // variable 02
    QTest::addColumn<QString>("whileLine");
    QTest::addColumn<QString>("expected"); // variable 09: one x per turn

    // The block sets variable 01 to "b" in the third turn.
    QTest::addRow("without ==: ends when equal") << "b"
                                                 << "#WHILE#=#01##02#"
                                                 << "xxx";
    // Without == the loop repeats while the two differ, with == while they are equal. Variable 01
    // equals "a" for two turns and becomes "b" in the third, which makes three x.
    QTest::addRow("with ==: ends when they differ") << "a"
                                                    << "#WHILE#=#01##02#=="
                                                    << "xxx";
    // Text behind the operator must not hide it; read as a line without ==, this loop would end
    // after its first turn.
    QTest::addRow("with == and a tail") << "a"
                                        << "#WHILE#=#01##02#== #ONERROR#=*STOP*"
                                        << "xxx";
}

void TestScriptsTV::whileLoops()
{
    QFETCH(QString, second);
    QFETCH(QString, whileLine);
    QFETCH(QString, expected);

    ScriptTestHost h;
    h.servePage({});
    // Variable 03 is the measure for the turns: once 09 has grown to "xxx", the #IF# changes
    // variable 01, and that decides the #WHILE# further down.
    h.writeSectionScript({"#PUT#=a#01#", "#PUT#=" + second + "#02#", "#PUT#=xxx#03#", "#REPEAT#",
                          "#STRING#=#09#=#09#x", "#IF#=#09##03#==", "#PUT#=b#01#", "#ENDIF#",
                          whileLine, "#PUT#=after#05#"});
    h.run();
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(9), expected);
    QCOMPARE(h.var(5), QStringLiteral("after"));

    // Outside any loop "#WHILE#" only ends the loop state: nothing jumps back to the top.
    ScriptTestHost o;
    o.servePage({});
    o.writeSectionScript({"#STRING#=#09#=#09#x", "#WHILE#=#01##01#==", "#PUT#=after#05#"});
    QCOMPARE(o.run().outcome, ScriptRunner::Outcome::Completed);
    QCOMPARE(o.var(9), QStringLiteral("x"));
    QVERIFY(o.state().EsciRepeat);
}

void TestScriptsTV::gotoLabels()
{
    ScriptTestHost h;
    h.servePage({});
    // Variable 09 gains an x on each pass over ":Giro". After the first pass "x" differs from "xx"
    // and the #GOTO# goes back; after the second they are equal and the script moves on.
    h.writeSectionScript({
        "#PUT#=xx#03#",        // 4
        ":Giro",               // 5
        "#STRING#=#09#=#09#x", // 6
        "#IF#=#09##03#<>",     // 7
        "#GOTO#=GIRO",         // 8: backward, another letter case
        "#ENDIF#",             // 9
        "#GOTO#=fin",          // 10: the first line holding ":fin" wins
        "#PUT#=skipped#05#",   // 11
        "x :finale",           // 12
        "#PUT#=landed#06#",    // 13
        ":fin",                // 14
        "#REPEAT#",            // 15
        "#IF#=#03##03#==",     // 16
        "#GOTO#=fuori",        // 17: leaves the block and the loop
        "#ENDIF#",             // 18
        "#PUT#=inloop#07#",    // 19
        "#WHILE#=#03##03#==",  // 20
        ":fuori",              // 21
        "#PUT#=out#08#",       // 22
    });
    h.run();
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(9), QStringLiteral("xx"));
    QCOMPARE(h.var(5), QString());
    // The jump landed on "x :finale" and went on from there. A search for a whole-line match would
    // have gone to the later ":fin" and left this variable empty.
    QCOMPARE(h.var(6), QStringLiteral("landed"));
    // The jump to ":fuori" left the #IF# and the loop together, so neither the rest of the loop
    // nor its #WHILE# was run.
    QCOMPARE(h.var(7), QString());
    QCOMPARE(h.var(8), QStringLiteral("out"));
}

void TestScriptsTV::failedGotoStaysOnItsLine()
{
    ScriptTestHost h;
    h.servePage({});
    h.sink.queueAnswer(MsgAnswer::Retry);
    // Without == the loop ends at once on equal values, so it makes a single turn, and the
    // after-effect of the failed jump shows right behind it.
    h.writeSectionScript(
        {"#REPEAT#", "#GOTO#=nowhere", "#PUT#=next#05#", "#WHILE#=#01##01#", "#PUT#=after#06#"});
    QCOMPARE(h.run().outcome, ScriptRunner::Outcome::Completed);
    QCOMPARE(h.messages(),
             QStringList{ScriptTestHost::scriptMessage(
                 "Error on Script Expression : The #GOTO# Instruction point to a label that "
                 "didn't exist!",
                 5)});
    QCOMPARE(h.var(5), QStringLiteral("next")); // the loop went on after the #GOTO# line
    QCOMPARE(h.var(6), QString());              // and the section ended after the loop
}

void TestScriptsTV::goDeep_data()
{
    QTest::addColumn<bool>("takeNone");
    QTest::addColumn<bool>("takeAll");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("runs");

    // TakeAll is on and the type is in the list as well, so TakeNone has to win against two
    // reasons to run the block.
    QTest::addRow("TakeNone first") << true << true << QStringList{"Sport"} << "Sport" << false;
    QTest::addRow("TakeAll") << false << true << QStringList{} << "Meteo" << true;
    // The type only has to contain one of the words: "Sport estremo" holds "Sport".
    QTest::addRow("word contained")
        << false << false << QStringList{"Film", "Sport"} << "Sport estremo" << true;
    QTest::addRow("case counts") << false << false << QStringList{"Sport"} << "SPORT" << false;
    // An empty word is contained in any text, so without this rule a blank entry in the table
    // would let each type through.
    QTest::addRow("empty words never match")
        << false << false << QStringList{"", "Sport"} << "" << false;
}

void TestScriptsTV::goDeep()
{
    QFETCH(bool, takeNone);
    QFETCH(bool, takeAll);
    QFETCH(QStringList, words);
    QFETCH(QString, type);
    QFETCH(bool, runs);

    ScriptTestHost h;
    QSqlDatabase config = h.folder.db(DbFile::Config);
    QSqlQuery q(config);
    // Only the words of the current case may count, so whatever the table already holds is removed
    // first.
    QVERIFY(q.exec("DELETE FROM Importa"));
    for (const QString &word : words) {
        QVERIFY(q.prepare("INSERT INTO Importa (Titolo) VALUES (?)"));
        q.addBindValue(word);
        QVERIFY(q.exec());
    }
    Global::Config.TakeNone = takeNone;
    Global::Config.TakeAll = takeAll;
    h.servePage({});
    // #TAKETYPE# has to come before #STARTGODEEP#, because the block is judged by the type just
    // taken.
    h.writeSectionScript({"#PUT#=" + type + "#01#", "#TAKETYPE#=#01#", "#STARTGODEEP#",
                          "#PUT#=ran#05#", "#ENDGODEEP#", "#PUT#=after#06#"});
    h.run();
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(5), runs ? QStringLiteral("ran") : QString());
    QCOMPARE(h.var(6), QStringLiteral("after"));
}

void TestScriptsTV::findAndCursor()
{
    ScriptTestHost h;
    h.servePage({"abc ABC abc"});
    // Positions count from 1. #FIND# searches from the cursor on, that place included, and moves
    // the cursor to the hit, so a script has to step past a hit itself. Here #COMPUTECURSOR# moves
    // it from 1 to 2, and the next hit is "ABC" at 5.
    h.writeSectionScript({"#READNEXTLINE#", "#FIND#=abc#01#", "#FIND#=abc#02#", "#COMPUTECURSOR#=1",
                          "#FIND#=abc#03#", "#FIND#=zzz#04#", "#PUTCURSOR#=#05#", "#SETCURSOR#=2.5",
                          "#FIND#=bc#06#"});
    h.run();
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.var(1), QStringLiteral("1"));
    QCOMPARE(h.var(2), QStringLiteral("1")); // found again at the cursor
    QCOMPARE(h.var(3), QStringLiteral("5")); // case ignored
    QCOMPARE(h.var(4), QStringLiteral("0"));
    QCOMPARE(h.var(5), QStringLiteral("5")); // a miss leaves the cursor
    // Rounded up to 3, the search would miss the "bc" at 2 and find the one at 6.
    QCOMPARE(h.var(6), QStringLiteral("2")); // 2.5 starts at 2 (half to even)
}

void TestScriptsTV::takeWord_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected"); // "!" for the message

    // Neither position belongs to the result: 5 and 9 give the characters 6 to 8, and f is the
    // sixth.
    QTest::addRow("strictly between") << "#TAKEWORD#="
                                      << "5"
                                      << "9"
                                      << "fgh";
    QTest::addRow("nothing between") << "#TAKEWORD#="
                                     << "5"
                                     << "6"
                                     << "!";
    // An end of 0 is not treated as an empty range, although it lies before the start.
    QTest::addRow("end 0: to the end of the line") << "#TAKEWORD#="
                                                   << "5"
                                                   << "0"
                                                   << "fghijkl";
    QTest::addRow("end read as a leading number") << "#TAKEWORD#="
                                                  << "5"
                                                  << "9px"
                                                  << "fgh";
    // The line has 12 characters, so only positions 11 and 12 are left; an end beyond the line is
    // no error.
    QTest::addRow("past the end") << "#TAKEWORD#="
                                  << "10"
                                  << "20"
                                  << "kl";
    QTest::addRow("with length") << "#TAKEWORDLEN#="
                                 << "5"
                                 << "3"
                                 << "fgh";
    // A length of 0 stores an empty text without a message. #TAKEWORD# with nothing between its
    // positions reports instead and keeps the old value.
    QTest::addRow("with length 0") << "#TAKEWORDLEN#="
                                   << "5"
                                   << "0"
                                   << "";
}

void TestScriptsTV::takeWord()
{
    QFETCH(QString, command);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);

    ScriptTestHost h;
    h.servePage({"abcdefghijkl"});
    h.writeSectionScript({"#PUT#=old#01#", "#READNEXTLINE#", "#PUT#=" + from + "#02#",
                          "#PUT#=" + to + "#03#", command + "#01##02##03#"});
    h.run();
    if (expected == u"!") {
        // The command is the fifth line of a section that starts at 4, hence 8.
        QCOMPARE(h.messages(),
                 QStringList{ScriptTestHost::scriptMessage(incomplete("#TAKEWORD#"), 8)});
        QCOMPARE(h.var(1), QStringLiteral("old"));
    } else {
        QCOMPARE(h.messages(), QStringList());
        QCOMPARE(h.var(1), expected);
    }
}

void TestScriptsTV::savedataRowsAndRecord()
{
    ScriptTestHost h;
    h.servePage({});
    // Three saves with different amounts taken before them: all the fields at first, then nothing,
    // then the title alone. The last line takes a code that no save follows.
    h.writeSectionScript({
        "#PUT#=  20:30 #01#",  "#PUT#= Il film #02#", "#PUT#=abc#03#",
        "#PUT#=def#04#",       "#PUT#= A:1 #05#",     "#PUT#=http://x.test/p #06#",
        "#PUT#=Film#07#",      "#TAKEHOUR#=#01#",     "#TAKETITLE#=#02#",
        "#TAKECOMMENTS#=#03#", "#TAKECOMMENTS#=#04#", "#TAKECODE#=#05#",
        "#TAKELINK#=#06#",     "#TAKETYPE#=#07#",     "#SAVEDATA#",
        "#SAVEDATA#",          "#TITLE#=#02#",        "#SAVEDATA#",
        "#TAKECODE#=#05#",
    });
    QCOMPARE(h.run(ScriptTestHost::Day, QStringLiteral("  Rete Aurora ")).outcome,
             ScriptRunner::Outcome::Completed);
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(h.rows.rows.size(), size_t(3));

    ScriptRow first;
    first.Titolo = QStringLiteral("Il film");
    first.ORA = QStringLiteral("20:30");
    first.link = QStringLiteral("http://x.test/p");
    first.Type = QStringLiteral("Film");
    // #TAKECOMMENTS# appends, so the second call adds "def" to "abc".
    first.Descrizione = QStringLiteral("abcdef");
    first.Data = ScriptTestHost::Day;
    first.Numerazione = 1;
    first.Palinsesto = QStringLiteral("Rete Aurora");
    QCOMPARE(h.rows.rows[0], first);

    // A save empties the record, so another one right behind it still gives a row, with only the
    // day, the channel and the next number.
    ScriptRow empty;
    empty.Data = ScriptTestHost::Day;
    empty.Numerazione = 2;
    empty.Palinsesto = QStringLiteral("Rete Aurora");
    QCOMPARE(h.rows.rows[1], empty);
    QCOMPARE(h.rows.rows[2].Titolo, QStringLiteral(" Il film ")); // #TITLE# keeps the blanks
    QCOMPARE(h.rows.rows[2].Numerazione, qint16(3));

    // What was taken after the last save stays in the record, ticked; the rest is cleared.
    QCOMPARE(h.record.text(RecordField::Code), QStringLiteral(" A:1 ")); // not trimmed
    QVERIFY(h.record.isTaken(RecordField::Code));
    for (RecordField field : ScriptRecord::allFields) {
        if (field != RecordField::Code) {
            QCOMPARE(h.record.text(field), QString());
            QVERIFY(!h.record.isTaken(field));
        }
    }
}

void TestScriptsTV::rowNumbersNeverWrap()
{
    ScriptTestHost h;
    QStringList page;
    // Three lines more than 32,767, the largest number a signed 16-bit field can hold.
    for (int i = 0; i < 32770; ++i)
        page << QStringLiteral("r");
    h.servePage(page);
    // One row per page line; the loop ends when the page does.
    h.writeSectionScript({"#REPEAT#", "#READNEXTLINE#", "#SAVEDATA#", "#WHILE#=#01##01#=="});
    // The read after the last page line brings up the message about the page's end. With no answer
    // queued it counts as Cancel, which ends a loop whose own condition is always true.
    h.run();
    // Saves beyond the limit store nothing and report the overflow, so no row gets a negative or
    // repeated number.
    QCOMPARE(h.rows.rows.size(), size_t(32767));
    QCOMPARE(h.rows.rows.back().Numerazione, qint16(32767));
    QCOMPARE(h.mainStatus.panelText(3), QStringLiteral("6 Overflow"));
    // Three more inside the loop, and one when the section goes on after the loop's last read.
    QCOMPARE(h.mainStatus.writes.size(), 4);
}

QTEST_GUILESS_MAIN(TestScriptsTV)
#include "TestScriptsTV.moc"
