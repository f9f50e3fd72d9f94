/*
 * Finds a channel's code by its name, either with one query per name or in a hash filled by a
 * single read of the table. Both ways hand the stored value to codeOf(), so they give the same
 * text and the same failure for it. The outcome travels in the result, and showing it is a
 * separate step.
 */
#include "app/ChannelCode.h"

#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

#include <QSqlQuery>

namespace {

/** The lookup's outcome for the IDTV value of the channel's row. */
ChannelCode codeOf(const QVariant &code)
{
    ChannelCode result;
    // The outcome is still the default Failed here, so only the error has to be filled in.
    if (code.isNull()) {
        result.error = {Vb::InvalidUseOfNull, Vb::errorDescription(Vb::InvalidUseOfNull)};
        return result;
    }
    result.outcome = ChannelCode::Outcome::Found;
    // Passing through a number normalises the stored text: "007" becomes "7".
    result.code = Vb::numberText(Vb::val(code.toString()));
    return result;
}

} // namespace

bool ChannelCodes::read(DbError *error)
{
    // Cleared before the open, so after a failed read find() answers UnknownChannel for every
    // name, not Failed.
    m_codes.clear();
    const auto db = Database::open(DbFile::Palinsesti, error);
    if (!db)
        return false;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT [NomeTV], [IDTV] FROM Televisioni "
                                       "WHERE [NomeTV] IS NOT NULL ORDER BY rowid"),
                        {}, &query, error))
        return false;
    while (query.next()) {
        const QString key = Database::nocaseKey(query.value(0).toString());
        // With the rowid order, this keeps the first of several rows whose names differ only in
        // case, the row LEGGI_CODICE_TV takes. A NULL code is kept too, and find() then reports it
        // as Failed.
        if (!m_codes.contains(key))
            m_codes.insert(key, query.value(1));
    }
    return true;
}

ChannelCode ChannelCodes::find(const QString &name) const
{
    // A null name binds as NULL, which equals nothing.
    const auto it = name.isNull() ? m_codes.cend() : m_codes.constFind(Database::nocaseKey(name));
    if (it == m_codes.cend()) {
        ChannelCode result;
        result.outcome = ChannelCode::Outcome::UnknownChannel;
        return result;
    }
    return codeOf(*it);
}

ChannelCode LEGGI_CODICE_TV(const QString &name)
{
    ChannelCode result;
    const auto db = Database::open(DbFile::Palinsesti, &result.error);
    if (!db)
        return result;
    QSqlQuery query;
    if (!Database::exec(*db,
                        QStringLiteral("SELECT [IDTV] FROM Televisioni WHERE [NomeTV] = ? COLLATE "
                                       "NOCASE ORDER BY rowid"),
                        {name}, &query, &result.error))
        return result;
    if (!query.next()) {
        result.outcome = ChannelCode::Outcome::UnknownChannel;
        return result;
    }
    return codeOf(query.value(0));
}

QString unknownChannelMessage()
{
    return QStringLiteral("ERRORE LETTURA CODICE TV");
}

void reportChannelCodeInWindow(const ChannelCode &lookup)
{
    switch (lookup.outcome) {
    // Nothing is shown for a found code, so a caller may pass any lookup without testing it first.
    case ChannelCode::Outcome::Found:
        break;
    case ChannelCode::Outcome::UnknownChannel:
        msgBox(unknownChannelMessage());
        break;
    case ChannelCode::Outcome::Failed:
        Status::error(3, lookup.error.text(), QStringLiteral("LEGGI_CODICE_TV"));
        break;
    }
}

QString channelLogoPath(const QString &code)
{
    return AppPaths::path(QStringLiteral("\\loghitv\\") + code + QStringLiteral(".gif"));
}
