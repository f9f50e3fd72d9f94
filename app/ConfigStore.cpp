#include "app/ConfigStore.h"

#include "app/Database.h"
#include "app/DatabaseCheck.h"
#include "app/DatabaseRefusals.h"
#include "app/Global.h"
#include "app/LangEntry.h"
#include "platform/MessageSink.h"
#include "platform/Vb.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <variant>
#include <vector>

namespace {

using Member = std::variant<QString ConfigRecord::*, qint32 ConfigRecord::*,
                            qint16 ConfigRecord::*, bool ConfigRecord::*>;

struct Field
{
    QString column;
    Member member;
};

#define ORV_FIELD(name) Field{QStringLiteral(#name), &ConfigRecord::name}

// Read order of each table (the save writes the same fields).
const std::vector<Field> &configFields()
{
    static const std::vector<Field> fields = {
        ORV_FIELD(CARD),          ORV_FIELD(Width),        ORV_FIELD(Heigth),
        ORV_FIELD(Top),           ORV_FIELD(Left),         ORV_FIELD(FullScreen),
        ORV_FIELD(TakeOnlyListed), ORV_FIELD(ScriptError), ORV_FIELD(ShutDown),
        ORV_FIELD(ShutType),      ORV_FIELD(CheckUpdate),  ORV_FIELD(TakeAll),
        ORV_FIELD(TakeNone),      ORV_FIELD(HTMLRicerche), ORV_FIELD(Locandine),
        ORV_FIELD(HighLights),    ORV_FIELD(NavBar),       ORV_FIELD(GiorniGriglia),
        ORV_FIELD(Reelkeeperdb),
    };
    return fields;
}

const std::vector<Field> &config2Fields()
{
    static const std::vector<Field> fields = {
        ORV_FIELD(HTMLReport), ORV_FIELD(Colore),    ORV_FIELD(Pulisci),  ORV_FIELD(UsaProxy),
        ORV_FIELD(ProxyName),  ORV_FIELD(ProxyPort), ORV_FIELD(ProxyUser), ORV_FIELD(ProxyPass),
        ORV_FIELD(language),   ORV_FIELD(HTMLmytv),  ORV_FIELD(griglia),  ORV_FIELD(PopUp),
    };
    return fields;
}

#undef ORV_FIELD

const QString kEmptyLoad = QStringLiteral(
    "Errore nel caricamento configurazione, hai installto correttamente tutti i file?");
const QString kEmptySave = QStringLiteral(
    "Errore nel salvataggio configurazione, hai installto correttamente tutti i file?");

/** Reads one field into the record. A value that does not fit leaves the field as it was and
 *  gives "number description" of the failure; the empty text when the field was read. */
QString readField(const QSqlRecord &row, const Field &field, ConfigRecord &record)
{
    const int index = row.indexOf(field.column);
    if (index < 0)
        return QStringLiteral("3265 Elemento non trovato nell'insieme.");
    const QVariant value = row.value(index);
    QString error;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                Vb::tryCstr(value, &(record.*member), &error);
            else if constexpr (std::is_same_v<T, qint32>)
                Vb::tryClng(value, &(record.*member), &error);
            else if constexpr (std::is_same_v<T, qint16>)
                Vb::tryCint(value, &(record.*member), &error);
            else
                Vb::tryCbool(value, &(record.*member), &error);
        },
        field.member);
    return error;
}

QVariant storedValue(const ConfigRecord &record, const Field &field)
{
    return std::visit(
        [&](auto member) -> QVariant {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                return record.*member ? 1 : 0;
            else if constexpr (std::is_same_v<T, QString>)
                return dbText(record.*member);
            else
                return int(record.*member);
        },
        field.member);
}

void loadTable(DbFile file, const std::vector<Field> &fields, ConfigRecord &record)
{
    const QString path = Database::path(file);
    DbError error;
    const auto db = Database::open(file, &error);
    if (!db) {
        // A file named at start (damaged, missing, a full disk) is not named again; the
        // record keeps its defaults.
        if (DatabaseRefusals::refusal(path) || DatabaseCheck::toldAtStart(path))
            return;
        // One message for the file, not one for every field that could not be read.
        msgBox(ConfigStore::loadErrorMessage(error.text(), error.causeText(path)));
        return;
    }
    QSqlQuery query(*db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid AS orvanel_rowid, * FROM Config ORDER BY rowid"))) {
        const DbError failure = Database::errorFrom(query.lastError());
        if (DatabaseCheck::toldAtStart(path))
            return;
        msgBox(ConfigStore::loadErrorMessage(failure.text(), failure.causeText(path)));
        return;
    }
    if (!query.next()) {
        msgBox(kEmptyLoad);
        return;
    }
    const QSqlRecord row = query.record();
    // Every setting that cannot be read keeps its start value; they are named together, once.
    QString first;
    QStringList failed;
    for (const Field &field : fields) {
        const QString language = record.language;
        QString error = readField(row, field, record);
        // A language that names no file would leave every caption of the interface empty.
        if (error.isEmpty() && field.column == u"language" && record.language.trimmed().isEmpty()) {
            record.language = language;
            error = Vb::errorText(Vb::InvalidCall);
        }
        if (error.isEmpty())
            continue;
        if (first.isEmpty())
            first = error;
        failed << QStringLiteral("%1 (%2)").arg(field.column, error);
    }
    if (!failed.isEmpty())
        msgBox(ConfigStore::loadErrorMessage(
            first, QStringLiteral("Impostazioni non valide in %1, lasciate al valore "
                                  "predefinito: %2")
                       .arg(QDir::toNativeSeparators(path), failed.join(QStringLiteral(", ")))));
}

enum class TableSave { Written, NoRow, Failed };

/** Writes the first row of one table. A table without a row gets nothing (no row is ever
 *  created); `message` says what went wrong otherwise. */
TableSave saveTable(DbFile file, const std::vector<Field> &fields, const ConfigRecord &record,
                    const QString &emptyMessage, QString *message)
{
    const auto failed = [message, file](const DbError &error) {
        *message = QStringLiteral("Errore nel caricamento configurazione, hai installto "
                                  "correttamente tutti i file?\n")
                   + QString::number(error.number) + error.description + QStringLiteral("\n\n")
                   + error.causeText(Database::path(file));
        return TableSave::Failed;
    };
    DbError error;
    const auto db = Database::open(file, &error);
    if (!db)
        return failed(error);
    QSqlQuery first(*db);
    first.setForwardOnly(true);
    if (!first.exec(QStringLiteral("SELECT rowid FROM Config ORDER BY rowid LIMIT 1")))
        return failed(Database::errorFrom(first.lastError()));
    if (!first.next()) {
        *message = emptyMessage;
        return TableSave::NoRow;
    }
    const qint64 rowid = first.value(0).toLongLong();
    first.finish();

    QStringList assignments;
    QVariantList values;
    for (const Field &field : fields) {
        assignments << u'[' + field.column + QStringLiteral("] = ?");
        values << storedValue(record, field);
    }
    values << rowid;
    if (!Database::exec(*db,
                        QStringLiteral("UPDATE Config SET ") + assignments.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE rowid = ?"),
                        values, &error))
        return failed(error);
    return TableSave::Written;
}

} // namespace

QString ConfigStore::loadErrorMessage(const QString &errorText, const QString &detail)
{
    // errorText is "number description"; the message puts them together without the blank.
    const qsizetype blank = errorText.indexOf(u' ');
    const QString joined = blank < 0 ? errorText : errorText.left(blank) + errorText.mid(blank + 1);
    return QStringLiteral("Errore nel caricamento configurazione, hai installato correttamente "
                          "tutti i file?\n")
           + joined + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail)
           + QStringLiteral("\n\nSe l'installazione e' stata eseguita, devi installare i file di "
                            "runtime necessari!\n\n Se hai problemi non esitare a contattare il "
                            "supporto tecnico!\n\nORVANEL NON FUNZIONERA' CORRETTAMENTE FINCHE NON "
                            "INSTALLI I FILE NECESSARI DI RUNTIME!, NON POTRAI VEDERE NESSUN "
                            "PALINSESTO!");
}

void ConfigStore::load(ConfigRecord &record)
{
    loadTable(DbFile::Config, configFields(), record);
    // A language setting that cannot be read (its file missing or damaged, the value empty) keeps
    // the default: the Italian interface.
    if (record.language.trimmed().isEmpty())
        record.language = DefaultLanguage;
    loadTable(DbFile::Config2, config2Fields(), record);
}

bool ConfigStore::save(const ConfigRecord &record, QString *error)
{
    // A database failure stops the save; a table without a row does not stop the other.
    QStringList problems;
    QString message;
    const TableSave first = saveTable(DbFile::Config, configFields(), record,
                                      Global::lang(LangEntry::ConfigurationNotSaved), &message);
    if (first != TableSave::Written)
        problems << message;
    if (first != TableSave::Failed
        && saveTable(DbFile::Config2, config2Fields(), record, kEmptySave, &message)
               != TableSave::Written)
        problems << message;
    if (error)
        *error = problems.join(QStringLiteral("\n\n"));
    return problems.isEmpty();
}

namespace Global {

void CARICA_CONFIGURAZIONE()
{
    ConfigStore::load(Config);
}

bool SALVA_CONFIGURAZIONE(QString *error)
{
    return ConfigStore::save(Config, error);
}

} // namespace Global
