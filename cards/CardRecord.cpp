/*
 * Turns one row of a listings query into a CardRecord, whether it comes from a QSqlQuery or a
 * BulkStatement. Both entry points share one template that reads the values by position, so
 * columns() and fromColumns() must keep the same field order: a column added to one shifts the
 * other's indexes. airsOn is not read from the row and stays empty until a caller sets it.
 */
#include "cards/CardRecord.h"

#include "app/Database.h"
#include "app/DayKey.h"
#include "platform/Vb.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QString text(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Only doubles take the Vb formatting; other types use QVariant's own conversion.
    if (value.typeId() == QMetaType::Double)
        return Vb::numberText(value.toDouble());
    return value.toString();
}

template<typename Source> CardRecord fromColumns(const Source &query)
{
    CardRecord r;
    const QVariant data = query.value(0);
    // Taken from the NULL test on the raw value, since text() turns NULL into an empty string and
    // the difference would be lost.
    r.hasData = !data.isNull();
    r.data = text(data);
    r.ora = text(query.value(1));
    r.titolo = text(query.value(2));
    r.palinsesto = text(query.value(3));
    r.numerazione = text(query.value(4));
    r.type = text(query.value(5));
    r.descrizione = text(query.value(6));
    r.link = text(query.value(7));
    r.immagine = text(query.value(8));
    r.marked = text(query.value(9)) == u"1";
    r.promemoria = text(query.value(10)) == u"1";
    r.registra = text(query.value(11)) == u"1";
    return r;
}

} // namespace

QString CardRecord::columns()
{
    return QStringLiteral("[Data], [ORA], [Titolo], [Palinsesto], [Numerazione], [Type], "
                          "[Descrizione], [link], [Immagine], [Marked], [Promemoria], [Registra]");
}

CardRecord CardRecord::fromQuery(const QSqlQuery &query)
{
    return fromColumns(query);
}

CardRecord CardRecord::fromStatement(const BulkStatement &statement)
{
    return fromColumns(statement);
}

QString CardRecord::dayText() const
{
    return DayKey::display(airsOn.isEmpty() ? data : airsOn);
}
