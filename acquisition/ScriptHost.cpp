/*
 * Gives the page-script interpreter a record, a picture holder and a row store that need no
 * window. The record and the picture are plain values in memory; the rows a run adds are collected
 * first and go to the Programmi database together in endRun(). Within a run the order is
 * beginRun(), addRow() for each row, then endRun().
 */
#include "acquisition/ScriptHost.h"

#include "platform/StatusSink.h"

#include <QImageReader>

// Maps a field to its slot in the seven-element arrays. The enum value itself will not do: Cover
// is 13 and would lie past the end, so it gets slot 6. A new RecordField needs a case here and
// room in both arrays, or it shares slot 0 with Code.
int HeadlessScriptRecord::index(RecordField field)
{
    switch (field) {
    case RecordField::Code:
        return 0;
    case RecordField::Hour:
        return 1;
    case RecordField::Title:
        return 2;
    case RecordField::Link:
        return 3;
    case RecordField::Type:
        return 4;
    case RecordField::UserComments:
        return 5;
    case RecordField::Cover:
        return 6;
    }
    return 0;
}

QString HeadlessScriptRecord::text(RecordField field) const
{
    return m_texts[index(field)];
}

void HeadlessScriptRecord::setText(RecordField field, const QString &text)
{
    m_texts[index(field)] = text;
}

bool HeadlessScriptRecord::isTaken(RecordField field) const
{
    return m_taken[index(field)];
}

void HeadlessScriptRecord::setTaken(RecordField field, bool taken)
{
    m_taken[index(field)] = taken;
}

bool HeadlessCoverLoader::loadCover(const QString &path)
{
    // The content decides, not the name: the scratch file is always called .jpg.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image))
        return false;
    m_image = image;
    return true;
}

void ProgrammiWriter::endRun()
{
    // Reset before the empty check, so a run without rows reports 0 and not the count of the run
    // before.
    m_written = 0;
    if (m_rows.empty())
        return;
    std::vector<ScriptRow> rows;
    // The swap empties the member at once: whatever fails below, a later endRun() does not write
    // these rows again.
    rows.swap(m_rows);

    DbError error;
    auto db = Database::open(DbFile::Programmi, &error);
    if (!db) {
        Status::error(3, error.text(), QStringLiteral("#SAVEDATA#"));
        if (!m_storeError.isError())
            m_storeError = error;
        return;
    }
    // Marked and Promemoria stay NULL: the row is not marked.
    const QString sql = QStringLiteral(
        "INSERT INTO Programmi ([Titolo], [ORA], [link], [Type], [Descrizione], [Immagine], "
        "[Data], [Numerazione], [Palinsesto], [Link1], [Link2], [Durata], [Genere], [Titolo2], "
        "[Registra]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '')");
    const bool ok = inTransaction(*db, &error, [&] {
        BulkStatement insert(*db, sql, &error);
        if (!insert.isValid())
            return false;
        for (const ScriptRow &row : rows) {
            insert.bindText(1, row.Titolo);
            insert.bindText(2, row.ORA);
            insert.bindText(3, row.link);
            insert.bindText(4, row.Type);
            insert.bindText(5, row.Descrizione);
            insert.bindText(6, row.Immagine);
            insert.bindText(7, row.Data);
            insert.bindInt(8, row.Numerazione);
            insert.bindText(9, row.Palinsesto);
            DbError rowError;
            // A refused row does not end the transaction: of 10 rows with one refused, 9 are
            // written and counted.
            if (insert.exec(&rowError)) {
                ++m_written;
            } else if (rowError.isStorageFailure()) {
                // The file itself failed: the day is kept whole or not at all.
                error = rowError;
                return false;
            } else {
                Status::error(3, rowError.text(), QStringLiteral("#SAVEDATA#"));
            }
        }
        return true;
    });
    if (!ok) {
        // Rows counted before the failure no longer count: after 7 good inserts and a full disk
        // the result is 0, not 7.
        m_written = 0;
        Status::error(3, error.text(), QStringLiteral("#SAVEDATA#"));
        if (!m_storeError.isError())
            m_storeError = error.isError() ? error
                                           : DbError{3000, QStringLiteral("Errore del database")};
    }
}
