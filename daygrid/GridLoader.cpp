#include "daygrid/GridLoader.h"

#include "app/Database.h"
#include "app/DayKey.h"
#include "app/Tables.h"
#include "platform/AppPaths.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QImageReader>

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

/** The logo of a channel code: whether the logo box shows, and its picture. */
void readLogo(const QString &folder, GridChannel *channel)
{
    const QString name
        = AppPaths::findCaseInsensitive(folder, channel->code + QStringLiteral(".gif"));
    if (name.isEmpty())
        return;
    channel->logoBox = true;
    const QString path = folder + u'/' + name;
    // Logos may be any format Qt reads, whatever the name says.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        rowFailure(QStringLiteral("logo %1 illeggibile: %2").arg(path, reader.errorString()));
        return;
    }
    channel->logo = fitLogo(image);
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
    const QString logoFolder = AppPaths::path(u"\\Loghitv");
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
        readLogo(logoFolder, &channel);
        model->addChannel(std::move(channel));
    }
}

void loadCells(GridModel *model, bool colore, const std::function<void(int)> &beforeChannel)
{
    DbError error;
    std::optional<BulkStatement> query;
    const bool readable = prepareOnListings(
        &query,
        QStringLiteral("SELECT [Titolo], [ORA], [Type], [Durata], [Marked], [Link2], "
                       "[Numerazione], [Palinsesto] FROM Programmi WHERE [Data] = ? AND "
                       "[Palinsesto] = ? ORDER BY [Numerazione] ASC"),
        &error);
    if (!readable)
        Status::error(1, kCellMarker,
                      QStringLiteral("griglia: programmi non letti: ") + error.text());

    ProgrammeRow programme;
    TextColumn type, palinsesto;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (beforeChannel)
            beforeChannel(row);
        if (!readable)
            continue;
        const QString &channel = model->channels()[row].name;
        GridModel::ChannelPlacer placer(*model, row, colore);
        bool unusable = false;
        for (int day = 0; day < model->dayCount(); ++day) {
            placer.beginDay(day);
            const int key = DayKey::of(model->firstDay().addDays(day));
            query->bindInt(1, key);
            query->bindText(2, channel);
            while (query->next(&error)) {
                programme.titoloNull = query->isNull(0);
                programme.titolo = QString::fromUtf8(query->utf8(0));
                programme.oraNull = query->isNull(1);
                programme.ora = QString::fromUtf8(query->utf8(1));
                programme.type = type.read(*query, 2);
                programme.durata = query->value(3);
                programme.marked = query->utf8(4) == "1";
                programme.link = !query->utf8(5).isEmpty();
                programme.numerazione
                    = query->isNull(6) ? QString() : QString::fromUtf8(query->utf8(6));
                programme.palinsesto = palinsesto.read(*query, 7);
                if (!placer.add(programme))
                    unusable = true;
            }
            if (error.isError()) {
                Status::error(1, kCellMarker,
                              QStringLiteral("griglia: %1 del %2: %3")
                                  .arg(channel)
                                  .arg(key)
                                  .arg(error.text()));
                error = DbError();
            }
            query->reset();
        }
        if (unusable)
            Status::error(
                1, kCellMarker,
                QStringLiteral("griglia: %1: programmi senza titolo o senza ora").arg(channel));
    }
    model->finish();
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
