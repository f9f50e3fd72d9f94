#include "app/ChannelCode.h"

#include "app/Database.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

#include <QSqlQuery>

QString LEGGI_CODICE_TV(const QString &name, CodeLookup report)
{
    const auto fail = [report](const DbError &error) {
        if (report == CodeLookup::Window)
            Status::error(3, error.text(), QStringLiteral("LEGGI_CODICE_TV"));
        return QString();
    };
    DbError error;
    const auto db = Database::open(DbFile::Palinsesti, &error);
    if (!db)
        return fail(error);
    QSqlQuery query;
    if (!Database::exec(*db, QStringLiteral("SELECT [IDTV] FROM Televisioni WHERE [NomeTV] = ? COLLATE NOCASE ORDER BY rowid"),
                        {name}, &query, &error))
        return fail(error);
    if (!query.next()) {
        if (report != CodeLookup::Quiet)
            msgBox(QStringLiteral("ERRORE LETTURA CODICE TV"));
        return {};
    }
    const QVariant code = query.value(0);
    if (code.isNull())
        return fail({Vb::InvalidUseOfNull, Vb::errorDescription(Vb::InvalidUseOfNull)});
    return Vb::numberText(Vb::val(code.toString()));
}

QString channelLogoPath(const QString &code)
{
    return AppPaths::path(QStringLiteral("\\loghitv\\") + code + QStringLiteral(".gif"));
}
