/*
 * Builds days that carry the user's marks, serves what a download will bring for them and reads
 * back what the listings hold afterwards. cases() is the table behind it all: prepareEvery() gives
 * each case a channel, a served file and a seeded day, and everyMismatch() compares those days
 * with `after` once a download has run. The two share nothing but the order of cases(), which the
 * channel names follow.
 */
#include "ReloadMarks.h"

#include "ListingsFixture.h"
#include "TestHttpServer.h"
#include "app/Database.h"
#include "platform/Win1252.h"

#include <QSqlQuery>

namespace ReloadMarks {

namespace {

// The 01:10 programme stands last because the day runs past midnight: the order is that of
// Numerazione, not of the start time.
const QStringList kDay{"06:30 Buongiorno", "13:30 Tg1|R", "21:25 Il commissario|PM",
                       "23:40 Porta a porta|P", "01:10 Sottovoce|PR"};

/** The programmes without their marks. */
QStringList unmarked(const QStringList &programmes)
{
    // A text without a bar comes back whole, so a list that is already plain passes through
    // unchanged.
    QStringList plain;
    for (const QString &p : programmes)
        plain << p.section(u'|', 0, 0);
    return plain;
}

// `from` must be an element of the list letter for letter, marks included; otherwise indexOf()
// gives -1, which replace() cannot take. Only the first match is changed, and in the function's
// own copy of the list.
QStringList replaced(QStringList programmes, const QString &from, const QString &to)
{
    programmes.replace(programmes.indexOf(from), to);
    return programmes;
}

/** The channels of prepareEvery(): one per case, from this code on. */
constexpr int kFirstCode = 21;

QString channelName(int i)
{
    return QStringLiteral("Ricarica %1").arg(i + 1);
}

// An unset mark is a null string rather than "0"; day() counts a mark as set only when it reads
// "1".
QString flag(const QString &marks, QChar mark)
{
    return marks.contains(mark) ? QStringLiteral("1") : QString();
}

} // namespace

QList<Case> cases()
{
    const QStringList file = unmarked(kDay);
    QStringList removed = file;
    // Index 1 is "13:30 Tg1", which carries R, so this case has a mark to lose.
    removed.removeAt(1);
    QStringList added = file;
    added.insert(1, "08:00 Tg1 mattina");
    QStringList addedAfter = kDay;
    // Built from kDay, so the old marks stay and the new programme has none. It goes in at index 1
    // and moves the later programmes from numbers 2-5 to 3-6, which would show marks carried over
    // by position.
    addedAfter.insert(1, "08:00 Tg1 mattina");
    // Each entry gives name, before, file, serve, after and lost. In the case of the doubled
    // programme, the first 20:00 of the file pairs with the unmarked one, the second with the one
    // marked P, and the third has no partner and stays unmarked. The two cases without a usable
    // file leave `file` empty and expect the day as it was.
    return {
        {"same programmes", kDay, file, Case::Serve::File, kDay, {}},
        {"a start changed",
         kDay,
         replaced(file, "21:25 Il commissario", "21:30 Il commissario"),
         Case::Serve::File,
         replaced(kDay, "21:25 Il commissario|PM", "21:30 Il commissario"),
         {"21:25 Il commissario"}},
        {"a title changed",
         kDay,
         replaced(file, "21:25 Il commissario", "21:25 Il commissario Ricciardi"),
         Case::Serve::File,
         replaced(kDay, "21:25 Il commissario|PM", "21:25 Il commissario Ricciardi"),
         {"21:25 Il commissario"}},
        // Titles compare as the listings compare them: letter case aside.
        {"a title in other letters' case",
         kDay,
         replaced(file, "21:25 Il commissario", "21:25 IL COMMISSARIO"),
         Case::Serve::File,
         replaced(kDay, "21:25 Il commissario|PM", "21:25 IL COMMISSARIO|PM"),
         {}},
        // The marks follow their programmes, not the positions.
        {"a programme removed",
         kDay,
         removed,
         Case::Serve::File,
         {"06:30 Buongiorno", "21:25 Il commissario|PM", "23:40 Porta a porta|P",
          "01:10 Sottovoce|PR"},
         {"13:30 Tg1"}},
        {"a programme added", kDay, added, Case::Serve::File, addedAfter, {}},
        // Programmes of the same start and title pair in their order.
        {"the same start and title twice",
         {"06:30 Buongiorno", "20:00 Replica", "20:00 Replica|P", "21:00 Fine|R"},
         {"06:30 Buongiorno", "20:00 Replica", "20:00 Replica", "20:00 Replica", "21:00 Fine"},
         Case::Serve::File,
         {"06:30 Buongiorno", "20:00 Replica", "20:00 Replica|P", "20:00 Replica", "21:00 Fine|R"},
         {}},
        {"the day file failing", kDay, {}, Case::Serve::Fails, kDay, {}},
        {"an error page for the day file", kDay, {}, Case::Serve::ErrorPage, kDay, {}},
    };
}

// Relies on the fixed "hh:mm " start of a programme: "06:30 Buongiorno" gives the start "06:30"
// from its first five characters and the title from the seventh on.
QByteArray dayFile(const QStringList &programmes)
{
    QString text;
    const QChar s(0xA7);
    // The marks come off first, or "13:30 Tg1|R" would be served with the title "Tg1|R".
    for (const QString &p : unmarked(programmes)) {
        const QStringList fields{p.left(5), "30",         "Film", "Commedia", p.mid(6),
                                 "",        "Una frase.", "",     "",         ""};
        // The separator follows every field, the last included, so a line carries ten of them
        // before its CR LF.
        for (const QString &field : fields)
            text += field + s;
        text += QStringLiteral("\r\n");
    }
    return Win1252::encode(text);
}

void serve(TestHttpServer &server, int code, const QDate &today, const Case &c)
{
    server.setRoute(ListingsFixture::checksPath(code), "D\r\n");
    const QByteArray path = ListingsFixture::dayPath(code, today);
    switch (c.serve) {
    case Case::Serve::File:
        server.setRoute(path, dayFile(c.file));
        break;
    case Case::Serve::Fails:
        // `file` is empty in this case, so the body is the day already held, and the fault then
        // breaks it off.
        server.setRoute(path, dayFile(unmarked(c.before)));
        server.setFault(path, TestHttpServer::Fault::TruncatedBody);
        break;
    case Case::Serve::ErrorPage:
        // The answer arrives whole, unlike the case above; only its content shows that it is no
        // day file.
        server.setRoute(path, "<html><body>Palinsesto non disponibile</body></html>\r\n",
                        "text/html");
        break;
    }
}

void seedDay(const QSqlDatabase &db, const QString &channel, const QDate &day,
             const QStringList &programmes)
{
    int n = 0;
    // "21:25 Il commissario|PM" becomes ORA "21:25", Titolo "Il commissario", and "1" in
    // Promemoria and Marked. A failed insert only warns and the loop goes on, so the gap shows
    // when the day is compared.
    for (const QString &p : programmes) {
        const QString programme = p.section(u'|', 0, 0);
        const QString marks = p.section(u'|', 1);
        DbError error;
        if (!Database::exec(db,
                            "INSERT INTO Programmi (ORA, Titolo, Data, Numerazione, Palinsesto, "
                            "Promemoria, Registra, Marked) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            {programme.left(5), programme.mid(6), day.toString("yyyyMMdd").toInt(),
                             ++n, channel, flag(marks, u'P'), flag(marks, u'R'), flag(marks, u'M')},
                            &error))
            qWarning("ReloadMarks: %s", qPrintable(error.text()));
    }
}

QStringList day(const QSqlDatabase &db, const QString &channel, const QDate &day)
{
    QSqlQuery query;
    DbError error;
    if (!Database::exec(db,
                        "SELECT ORA, Titolo, Promemoria, Registra, Marked FROM Programmi "
                        "WHERE Data = ? AND Palinsesto = ? ORDER BY Numerazione",
                        {day.toString("yyyyMMdd").toInt(), channel}, &query, &error))
        return {"<error " + error.text() + '>'};
    // A failed query returns one row with the error text, so a comparison fails and shows the
    // reason.
    QStringList rows;
    while (query.next()) {
        QString marks;
        // The letters follow the order of the selected columns from index 2 on. Marks are
        // therefore written in the order P, R, M, and an expected text must say "PM", not "MP".
        const QString letters = QStringLiteral("PRM");
        for (int m = 0; m < 3; ++m) {
            if (query.value(2 + m).toString() == u"1")
                marks += letters[m];
        }
        rows << query.value(0).toString() + u' ' + query.value(1).toString()
                    + (marks.isEmpty() ? QString() : u'|' + marks);
    }
    return rows;
}

void prepareEvery(TestHttpServer &server, const QSqlDatabase &db, const QDate &today)
{
    const QList<Case> all = cases();
    QList<ListingsFixture::Channel> channels;
    for (int i = 0; i < all.size(); ++i) {
        // Code and name both come from the index: case 0 is code 21, "Ricarica 1".
        channels.append({kFirstCode + i, channelName(i), true, i + 1, true, 1});
        serve(server, kFirstCode + i, today, all[i]);
    }
    ListingsFixture::setChannels(channels);
    for (int i = 0; i < all.size(); ++i)
        seedDay(db, channelName(i), today, all[i].before);
}

QStringList everyMismatch(const QSqlDatabase &db, const QDate &today)
{
    const QList<Case> all = cases();
    QStringList mismatches;
    // cases() is built anew here, so its order must be the same at each call for a channel to meet
    // its own case. Only the stored day is compared; `lost` is left to the caller.
    for (int i = 0; i < all.size(); ++i) {
        const QStringList got = day(db, channelName(i), today);
        if (got != all[i].after)
            mismatches << QString::fromLatin1(all[i].name) + ": " + got.join(", ");
    }
    return mismatches;
}

} // namespace ReloadMarks
