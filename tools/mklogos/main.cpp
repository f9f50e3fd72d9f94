// Draws the channel logos a new installation ships: orvanel-mklogos <logo folder>
//
// One picture per channel of the shipped channel table, named by channel code ("<code>.gif" as
// the program looks for it). Qt writes no GIF, so the files hold PNG data; the program reads a
// logo by its content, not by its name.
#include "ChannelLogo.h"
#include "app/Schema.h"

#include <QDir>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-mklogos <logo folder>\n");
        return 2;
    }
    const QDir out(args.at(1));
    QTemporaryDir scratch;
    DbError error;
    const QString channelFile = scratch.filePath(Database::fileName(DbFile::Palinsesti));
    auto db = scratch.isValid() && Schema::create(DbFile::Palinsesti, channelFile, true, &error)
                  ? Database::open(channelFile, &error, Database::Mode::ReadOnly)
                  : std::nullopt;
    std::vector<ChannelRow> rows;
    {
        QSqlQuery query;
        if (!db || !QDir().mkpath(out.path())
            || !Database::exec(*db, QStringLiteral("SELECT * FROM Televisioni"), {}, &query,
                               &error)) {
            std::fprintf(stderr, "orvanel-mklogos: %s\n", qPrintable(error.text()));
            return 1;
        }
        while (query.next())
            rows.push_back(TelevisioniTable::fromQuery(query));
    }
    db.reset();
    Database::closeAll();
    int written = 0;
    for (const ChannelRow &row : rows) {
        const QString path = out.filePath(QString::number(row.IDTV) + QStringLiteral(".gif"));
        if (!ChannelLogo::draw(row).save(path, "PNG")) {
            std::fprintf(stderr, "orvanel-mklogos: cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
    }
    std::printf("orvanel-mklogos: %d logos in %s\n", written, qPrintable(out.path()));
    return 0;
}
