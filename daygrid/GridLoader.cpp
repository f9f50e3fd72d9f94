#include "daygrid/GridLoader.h"

#include "app/Database.h"
#include "app/DayKey.h"
#include "app/Tables.h"
#include "platform/AppPaths.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"

#include <QDir>
#include <QImageReader>
#include <QMap>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>

using namespace GridGeometry;

namespace GridLoader {

namespace {

const QString kRebuildMarker = QStringLiteral("-");
const QString kCellMarker = QStringLiteral("§");

void rowFailure(const QString &what)
{
    Status::error(1, kRebuildMarker, QStringLiteral("griglia: ") + what);
}

/** A channel's logo as read on the logo thread. */
struct Logo
{
    bool box = false; ///< a logo file (or folder) exists
    QImage image;     ///< fitted; null when there is none or it could not be read
    QString failure;  ///< why an existing file could not be read
};

/** The logo of a channel code: whether the logo box shows, and its picture. Runs on any thread. */
Logo readLogo(const QStringList &entries, const QString &folder, const QString &code)
{
    Logo logo;
    // The exact name first, as the file system finds it, else the first in another case.
    const QString wanted = code + QStringLiteral(".gif");
    auto found = std::find(entries.cbegin(), entries.cend(), wanted);
    if (found == entries.cend()) {
        found = std::find_if(entries.cbegin(), entries.cend(), [&](const QString &entry) {
            return entry.compare(wanted, Qt::CaseInsensitive) == 0;
        });
    }
    if (found == entries.cend())
        return logo;
    logo.box = true;
    const QString path = folder + u'/' + *found;
    // Logos may be any format Qt reads, whatever the name says.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        logo.failure = QStringLiteral("logo %1 illeggibile: %2").arg(path, reader.errorString());
    else
        logo.image = fitLogo(image);
    return logo;
}

/** Reads the logos of `codes` on a thread of its own; the model takes them when it needs them,
 *  waiting for the thread only if it has not finished by then. */
void readLogosOnTheSide(GridModel *model, const QStringList &codes)
{
    const QString folder = AppPaths::path(u"\\Loghitv");
    std::shared_future<std::vector<Logo>> logos
        = std::async(std::launch::async, [folder, codes] {
              // One listing of the folder for every channel.
              const QStringList entries = QDir(folder).entryList(
                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
              std::vector<Logo> read;
              read.reserve(size_t(codes.size()));
              for (const QString &code : codes)
                  read.push_back(readLogo(entries, folder, code));
              return read;
          }).share();
    model->finishChannelsOnDemand([logos](std::vector<GridChannel> &channels) {
        const std::vector<Logo> &read = logos.get();
        for (size_t i = 0; i < channels.size() && i < read.size(); ++i) {
            channels[i].logoBox = read[i].box;
            channels[i].logo = read[i].image;
            if (!read[i].failure.isEmpty())
                rowFailure(read[i].failure);
        }
    });
}

/** A text column whose value repeats from row to row (the type, the channel name): the text of
 *  the row before is kept while the bytes stay the same. */
class TextColumn
{
public:
    const QString &read(const BulkStatement &query, int column)
    {
        const QByteArrayView bytes = query.utf8(column);
        if (bytes != QByteArrayView(m_bytes)) {
            m_bytes = bytes.toByteArray();
            m_text = QString::fromUtf8(bytes);
        }
        return m_text;
    }

private:
    QByteArray m_bytes;
    QString m_text;
};

/** A statement on the listings, prepared into `query`; false (and `error`) when the listings
 *  cannot be opened or the statement cannot be prepared. */
bool prepareOnListings(std::optional<BulkStatement> *query, const QString &sql, DbError *error)
{
    const auto db = Database::open(DbFile::Programmi, error);
    if (!db)
        return false;
    query->emplace(*db, sql, error);
    return (*query)->isValid();
}

/** A column as its text, NULL as a null text; a whole number without asking SQLite for its text,
 *  which allocates. */
QString numberText(const BulkStatement &query, int column)
{
    const QVariant value = query.value(column);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: // as SQLite writes it
        return QString::fromUtf8(query.utf8(column));
    default:
        return value.toString();
    }
}

/**
 * Reads the listings of one channel over the grid's days into its row: one statement for all
 * the days, prepared once for every row of the build.
 */
class RowReader
{
public:
    RowReader(const GridModel &model, bool colore)
        : m_colore(colore)
    {
        QStringList days;
        for (int day = 0; day < model.dayCount(); ++day) {
            m_dayIndex.insert(DayKey::of(model.firstDay().addDays(day)), day);
            days << QStringLiteral("?");
        }
        m_sql = QStringLiteral("SELECT [Titolo], [ORA], [Type], [Durata], [Marked], [Link2], "
                               "[Numerazione], [Palinsesto], [Data] FROM Programmi "
                               "WHERE [Data] IN (%1) AND [Palinsesto] = ? "
                               "ORDER BY [Data], [Numerazione], rowid")
                    .arg(days.join(u','));
        // The last duration before a day, in the order the row is read in.
        m_carrySql = QStringLiteral("SELECT [Durata] FROM Programmi "
                                    "WHERE [Data] IN (%1) AND [Palinsesto] = ? "
                                    "AND [Durata] IS NOT NULL "
                                    "ORDER BY [Data] DESC, [Numerazione] DESC, rowid DESC LIMIT 1")
                         .arg(days.join(u','));
        prepare();
    }

    /** Places `days` of a row not placed yet, or the days left of a row placed for some. */
    void load(GridModel &model, int row, DaySpan days)
    {
        // A statement ends with its connection: a row asked for later reads on a new one.
        if ((!m_query || !m_query->isValid()) && !prepare())
            return;
        if (m_unusableSaid.size() < size_t(model.rowCount()))
            m_unusableSaid.resize(size_t(model.rowCount()));
        bool unusable = false;
        {
            GridModel::ChannelPlacer placer(model, row, m_colore, days);
            const bool readOk = read(model, row, placer, &unusable);
            if (!readOk || !placer.dependsOnEarlierDays()) {
                sayUnusable(model, row, unusable);
                return;
            }
            placer.abandon();
        }
        // A cell's place depended on the width carried over from the days before those read:
        // those days again with it, or else the row in one go.
        const std::optional<int> carry = carryBefore(model, row, days.first);
        GridModel::ChannelPlacer placer(model, row, m_colore, carry ? days : model.allDays());
        if (carry)
            placer.setCarryIn(*carry);
        unusable = false;
        read(model, row, placer, &unusable);
        sayUnusable(model, row, unusable);
    }

private:
    /** Reads the listings of the days `placer` places into it; false on a failed read, said in
     *  panel 1. */
    bool read(const GridModel &model, int row, GridModel::ChannelPlacer &placer, bool *unusable)
    {
        const QString &channel = model.channelName(row);
        const int parameter
            = bindDays(*m_query, [&placer](int day) { return placer.places(day); });
        if (parameter == 0)
            return true;
        m_query->bindText(parameter, channel);
        qint64 dayKey = -1;
        DbError error;
        while (m_query->next(&error)) {
            const qint64 data = m_query->value(8).toLongLong();
            if (data != dayKey) {
                dayKey = data;
                placer.beginDay(m_dayIndex.value(int(data), 0));
            }
            m_programme.titoloNull = m_query->isNull(0);
            m_programme.titolo = QString::fromUtf8(m_query->utf8(0));
            m_programme.oraNull = m_query->isNull(1);
            m_programme.ora = QString::fromUtf8(m_query->utf8(1));
            m_programme.type = m_type.read(*m_query, 2);
            m_programme.durata = m_query->value(3);
            m_programme.marked = m_query->utf8(4) == "1";
            m_programme.link = !m_query->utf8(5).isEmpty();
            m_programme.numerazione = numberText(*m_query, 6);
            m_programme.palinsesto = m_palinsesto.read(*m_query, 7);
            if (!placer.add(m_programme))
                *unusable = true;
        }
        m_query->reset();
        if (error.isError()) {
            Status::error(1, kCellMarker,
                          QStringLiteral("griglia: %1: %2").arg(channel, error.text()));
            return false;
        }
        return true;
    }

    /**
     * Binds the keys of the grid days `wanted` takes, in the order of the keys; every day's key
     * has a place in the statement, and a day not wanted repeats one that is. The parameter
     * after the days, or 0 when no day is wanted.
     */
    template<typename Wanted> int bindDays(BulkStatement &statement, Wanted wanted) const
    {
        int parameter = 1;
        int repeated = 0;
        for (auto day = m_dayIndex.cbegin(); day != m_dayIndex.cend(); ++day) {
            if (wanted(day.value())) {
                repeated = day.key();
                statement.bindInt(parameter++, day.key());
            }
        }
        if (parameter == 1)
            return 0;
        while (parameter <= int(m_dayIndex.size()))
            statement.bindInt(parameter++, repeated);
        return parameter;
    }

    /** The width a missing duration carries into grid day `day` of a row: the last computed
     *  one of the days before it, 0 for none; nullopt when it cannot be read. */
    std::optional<int> carryBefore(const GridModel &model, int row, int day)
    {
        if (!m_carryQuery || !m_carryQuery->isValid()) {
            DbError error;
            if (!prepareOnListings(&m_carryQuery, m_carrySql, &error)) {
                m_carryQuery.reset();
                return std::nullopt;
            }
        }
        const int parameter
            = bindDays(*m_carryQuery, [day](int earlier) { return earlier < day; });
        if (parameter == 0)
            return 0;
        m_carryQuery->bindText(parameter, model.channelName(row));
        DbError error;
        std::optional<int> carry = 0;
        if (m_carryQuery->next(&error))
            carry = computedWidth(m_carryQuery->value(0));
        if (error.isError())
            carry.reset();
        m_carryQuery->reset();
        return carry;
    }

    /** Programmes without a title or a time are said once for a row, however many goes read it. */
    void sayUnusable(const GridModel &model, int row, bool unusable)
    {
        if (!unusable || m_unusableSaid[size_t(row)])
            return;
        m_unusableSaid[size_t(row)] = true;
        Status::error(1, kCellMarker,
                      QStringLiteral("griglia: %1: programmi senza titolo o senza ora")
                          .arg(model.channelName(row)));
    }

    bool prepare()
    {
        DbError error;
        if (prepareOnListings(&m_query, m_sql, &error))
            return true;
        m_query.reset();
        // Said once for the build, not for every row.
        if (!m_unreadable)
            Status::error(1, kCellMarker,
                          QStringLiteral("griglia: programmi non letti: ") + error.text());
        m_unreadable = true;
        return false;
    }

    bool m_colore;
    QString m_sql;
    QMap<int, int> m_dayIndex; ///< grid day of each day key, in the order of the keys
    std::optional<BulkStatement> m_query;
    QString m_carrySql;
    std::optional<BulkStatement> m_carryQuery;
    bool m_unreadable = false;
    std::vector<bool> m_unusableSaid; ///< by row
    ProgrammeRow m_programme;
    TextColumn m_type;
    TextColumn m_palinsesto;
};

} // namespace

QImage fitLogo(const QImage &logo)
{
    const QSize box(Twips::toPixels(LogoWidth), Twips::toPixels(ChannelBoxHeight));
    QImage image = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void loadChannels(GridModel *model)
{
    std::vector<ChannelRow> rows;
    DbError error;
    if (!TelevisioniTable::activeVisible(&rows, &error)) {
        rowFailure(QStringLiteral("canali non letti: ") + error.text());
        return;
    }
    QStringList codes;
    for (const ChannelRow &row : rows) {
        GridChannel channel;
        channel.name = row.NomeTV;
        channel.code = QString::number(row.IDTV);
        if (channel.name.isEmpty())
            rowFailure(QStringLiteral("canale %1 senza nome").arg(channel.code));
        channel.badge = badgeText(row.Digitale ? QVariant(*row.Digitale) : QVariant());
        channel.number = row.Canale;
        const QString background = PRENDICOLORE(row.Colore.value_or(0));
        if (background.isEmpty()) {
            // The number box keeps its design colours.
            rowFailure(QStringLiteral("canale %1: colore %2 sconosciuto")
                           .arg(channel.name, row.Colore ? QString::number(*row.Colore)
                                                         : QStringLiteral("Null")));
        } else {
            channel.numberBackground = fromWindowsColour(background.toUInt());
            channel.numberText = fromWindowsColour(PRENDIFONT(*row.Colore).toUInt());
        }
        codes << channel.code;
        model->addChannel(std::move(channel));
    }
    readLogosOnTheSide(model, codes);
}

void loadCells(GridModel *model, bool colore, const std::function<void(int)> &beforeChannel)
{
    loadFirstCells(model, colore, model->rowCount(), beforeChannel);
    model->finish();
}

void loadFirstCells(GridModel *model, bool colore, int rows,
                    const std::function<void(int)> &beforeChannel)
{
    loadFirstCells(model, colore, rows, model->allDays(), beforeChannel);
}

void loadFirstCells(GridModel *model, bool colore, int rows, DaySpan days,
                    const std::function<void(int)> &beforeChannel)
{
    auto reader = std::make_shared<RowReader>(*model, colore);
    for (int row = 0; row < std::min(rows, model->rowCount()); ++row) {
        if (beforeChannel)
            beforeChannel(row);
        reader->load(*model, row, days);
    }
    model->loadRowsOnDemand(
        [reader](GridModel &m, int row, DaySpan wanted) { reader->load(m, row, wanted); });
}

bool loadStars(GridModel *model)
{
    if (model->cellCount() == 0)
        return false;
    DbError error;
    std::optional<BulkStatement> query;
    QSet<ProgrammeKey> marked;
    // The columns are read as the cell build reads them, so that the keys compare equal.
    if (prepareOnListings(&query,
                          QStringLiteral("SELECT [Data], [Palinsesto], [Numerazione] FROM "
                                         "Programmi WHERE [Data] BETWEEN ? AND ? AND "
                                         "[Marked] = '1'"),
                          &error)) {
        query->bindInt(1, DayKey::of(model->firstDay()));
        query->bindInt(2, DayKey::of(model->firstDay().addDays(model->dayCount() - 1)));
        while (query->next(&error)) {
            marked.insert({QString::fromUtf8(query->utf8(0)), QString::fromUtf8(query->utf8(1)),
                           query->isNull(2) ? QString() : QString::fromUtf8(query->utf8(2))});
        }
    }
    if (error.isError()) {
        Status::error(1, kCellMarker, QStringLiteral("griglia: segni non letti: ") + error.text());
        return false;
    }
    return model->setStars(marked);
}

} // namespace GridLoader
