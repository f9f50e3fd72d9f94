/*
 * Writes one film row into a catalogue file that the user chose. exportFilm checks the path, opens
 * the file, looks for the same title, takes the next ID, has rowValues build the row and inserts
 * it. The row travels as two parallel lists, field names and values, which must stay equal in
 * length and order up to the INSERT. A failure to open or to insert ends the export through the
 * caller's error, while the two queries before the INSERT only warn.
 */
#include "programmecard/FilmExport.h"

#include "app/JetLike.h"
#include "platform/StatusSink.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace FilmExport {

namespace {

/** The fields the export fills with the empty text, in the order they are written. */
constexpr const char *kEmptyBeforeCover[] = {
    "ReferenceNo", "OriginalTitle", "media",      "SubGenre",      "Edition",      "CatalogNo",
    "Year",        "Country",       "language",   "Studio",        "Distributor",  "MPAA",
    "URL",         "InternetID",    "ScriptUsed", "WebLinkScript", "Region",       "length",
    "VideoDVD",    "AudioDVD",      "position",   "FreeTime",      "Mode",         "VideoStandard",
    "Director",    "Producer",      "Musician",   "Writer",        "Photographer", "Comments",
    "Plot",        "Tagline",       "Notes"};
// The empty fields are split into three lists because Cover and Modified, which carry values, are
// written between them.
constexpr const char *kEmptyBeforeModified[]
    = {"Rating",       "Loaner",       "DateLoan",   "Subtitles",  "Actors",
       "Codec",        "Resolution",   "BitRate",    "AudioCodec", "fileSize",
       "SampleRate",   "AudioBitRate", "Ripped",     "Channels",   "MovieFile1",
       "MovieFile2",   "MovieFile3",   "MovieFile4", "MovieFile5", "MovieFile6",
       "TrailerFile1", "TrailerFile2", "Player",     "CDLabel",    "OriginalLanguage",
       "DVDID",        "VHSID",        "UPC",        "DvdYear",    "Packaging",
       "Chapter",      "status",       "location",   "OWNER",      "DatePurchased",
       "AquiredFrom",  "Price",        "Value",      "SeenWhen",   "SeenWhere"};
constexpr const char *kEmptyAfterModified[]
    = {"Awards",  "Disk",    "fps",     "Custom1", "Custom2",  "Custom3",  "Custom4", "Custom5",
       "Custom6", "Custom7", "Custom8", "Custom9", "Custom10", "Custom11", "Type"};
constexpr const char *kFalse[] = {"LOAN", "Seen", "DolbyCodec", "WebImported"};

void warn(const QString &where, const DbError &error)
{
    Status::error(1, QStringLiteral("<"),
                  QStringLiteral("Label11_Click: ") + where + QStringLiteral(": ") + error.text());
}

/** The new film's row: every field and its value, in the order the export assigns them. */
void rowValues(qint64 movieId, const QString &title, const QString &genre, const QDate &today,
               QStringList *fields, QVariantList *values)
{
    // Adding to both lists in one place keeps each value at the index of its field. The lists are
    // appended to, so the caller passes them empty.
    const auto add = [fields, values](const char *field, const QVariant &value) {
        fields->append(QLatin1StringView(field));
        values->append(value);
    };
    add("MovieID", movieId);
    add("Title", dbText(title));
    add("Genre", dbText(genre));
    add("DateInsert", today);
    for (const char *field : kEmptyBeforeCover)
        add(field, QStringLiteral(""));
    add("Cover", QStringLiteral("none.jpg"));
    for (const char *field : kEmptyBeforeModified)
        add(field, QStringLiteral(""));
    add("Modified", today);
    for (const char *field : kEmptyAfterModified)
        add(field, QStringLiteral(""));
    for (const char *field : kFalse)
        add(field, false);
    add("color", QStringLiteral("0"));
}

} // namespace

// The title may stand anywhere in a longer one, so exporting "Rocky" to a catalogue that holds
// "Rocky II" counts as a duplicate.
QString duplicatePattern(const QString &title)
{
    return jetContainsPattern(title, u' ');
}

Outcome exportFilm(const QString &catalogue, const QString &title, const QString &genre,
                   const QDate &today, DbError *error)
{
    // The file is checked before the open, so a path without a file ends here as NotSet and not as
    // a database failure.
    if (catalogue.isEmpty() || catalogue == u"1" || !QFileInfo(catalogue).isFile())
        return Outcome::NotSet;

    // The catalogue's connection lives for this export only.
    struct CloseAfter
    {
        QString path;
        // Runs at each return below, also when the open fails. Because closeAfter is declared
        // before db and query, C++ destroys those two first, and the connection is closed when
        // nothing here uses it any more.
        ~CloseAfter() { Database::close(path); }
    } closeAfter{catalogue};
    const auto db = Database::open(catalogue, error, Database::Mode::ForeignReadWrite);
    if (!db)
        return Outcome::Failed;

    // Kept apart from the caller's error, so that a query that is only warned about leaves nothing
    // in the error of an export that then succeeds.
    DbError failure;
    QSqlQuery query;
    if (Database::exec(*db,
                       QStringLiteral("SELECT 1 FROM Movies WHERE JETLIKE([Title], ?) LIMIT 1"),
                       {duplicatePattern(title)}, &query, &failure)) {
        if (query.next())
            return Outcome::Duplicate;
    } else {
        warn(QStringLiteral("duplicate test"), failure);
    }
    // Lets go of the SELECT, so that no open read is left on the catalogue when the row is
    // written.
    query = QSqlQuery();

    // Stays 0 when the table is empty or the query fails; with 41 as the highest ID the new film
    // gets 42.
    qint64 movieId = 0;
    if (Database::exec(
            *db, QStringLiteral("SELECT [MovieID] FROM Movies ORDER BY [MovieID] DESC LIMIT 1"), {},
            &query, &failure)) {
        if (query.next())
            movieId = query.value(0).toLongLong() + 1;
    } else {
        warn(QStringLiteral("new ID"), failure);
    }
    query = QSqlQuery();

    QStringList fields;
    QVariantList values;
    rowValues(movieId, title, genre, today, &fields, &values);
    // A catalogue of another version may lack some of the columns: the row gets the ones it
    // has, and each one missing is reported. Without the table the write below fails.
    const QSqlRecord columns = db->record(QStringLiteral("Movies"));
    QStringList missing;
    if (!columns.isEmpty()) {
        // Runs from the end so that a removal does not shift the fields still to be looked at:
        // with 3 and 7 missing, 7 goes first and 3 keeps its index. Name and value are removed
        // together, and prepend puts the missing names back in their written order.
        for (qsizetype i = fields.size() - 1; i >= 0; --i) {
            if (columns.contains(fields[i]))
                continue;
            missing.prepend(fields[i]);
            fields.removeAt(i);
            values.removeAt(i);
        }
        for (const QString &field : std::as_const(missing))
            Status::error(1, QStringLiteral("<"),
                          QStringLiteral("Label11_Click: the catalogue has no column ") + field);
    }
    // One "?" and then ",?" for each further value: three values give "?,?,?".
    QString placeholders = QStringLiteral("?");
    placeholders += QStringLiteral(",?").repeated(values.size() - 1);
    // Only field names from the constants above enter the SQL text; title and genre are bound as
    // values. The join closes and reopens the brackets, so Title and Genre give "[Title],
    // [Genre]".
    const QString sql = QStringLiteral("INSERT INTO Movies ([%1]) VALUES (%2)")
                            .arg(fields.join(QStringLiteral("], [")), placeholders);
    if (!Database::exec(*db, sql, values, error))
        return Outcome::Failed;
    return Outcome::Added;
}

} // namespace FilmExport
