#include "app/ChannelCode.h"

#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

#include <QSqlQuery>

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
    const QVariant code = query.value(0);
    if (code.isNull()) {
        result.error = {Vb::InvalidUseOfNull, Vb::errorDescription(Vb::InvalidUseOfNull)};
        return result;
    }
    result.outcome = ChannelCode::Outcome::Found;
    result.code = Vb::numberText(Vb::val(code.toString()));
    return result;
}

QString unknownChannelMessage()
{
    return QStringLiteral("ERRORE LETTURA CODICE TV");
}

void reportChannelCodeInWindow(const ChannelCode &lookup)
{
    switch (lookup.outcome) {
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
