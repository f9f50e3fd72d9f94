/*
 * Writes channels, programmes and logo pictures into a test program folder. Channels go into the
 * Palinsesti database and programmes into Programmi; a programme names its channel by text, so the
 * two spellings have to match. Tests fill both structs with brace lists and leave off the trailing
 * defaults, which makes the order of the fields part of their use.
 */
#pragma once

#include "TestProgramFolder.h"

#include "app/Database.h"

#include <QDate>
#include <QImage>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

/** Channels and listings for grid tests, written into a test program folder. */
struct GridFixture
{
    struct Channel
    {
        int code;
        QString name;
        bool active = true;
        bool visible = true;
        int position = 0;
        QString number = QStringLiteral("1");
        QVariant colour = 1;
        QVariant digitale = 1;
    };

    struct Programme
    {
        QDate day;
        QString channel;
        int position;
        QString ora;
        QVariant durata;
        QString titolo;
        QString type = QStringLiteral("Varieta'");
        /* An empty QVariant is bound as SQL NULL, which keeps a programme never marked apart from
           one marked 0. */
        QVariant marked = QVariant();
        QVariant link2 = QVariant();
    };

    static void addChannels(const TestProgramFolder &folder, const QList<Channel> &channels)
    {
        QSqlDatabase db = folder.db(DbFile::Palinsesti);
        for (const Channel &c : channels) {
            DbError error;
            /* The first insert that fails ends the function with the database's message, and the
               channels after it are not written. */
            QVERIFY2(Database::exec(
                         db,
                         QStringLiteral("INSERT INTO Televisioni ([IDTV], [NomeTV], [Attivo], "
                                        "[Visualizzare], [Posizione], [Canale], [Colore], "
                                        "[Digitale]) VALUES (?,?,?,?,?,?,?,?)"),
                         {c.code, c.name, c.active ? 1 : 0, c.visible ? 1 : 0, c.position, c.number,
                          c.colour, c.digitale},
                         &error),
                     qPrintable(error.text()));
        }
    }

    static void addProgrammes(const TestProgramFolder &folder, const QList<Programme> &programmes)
    {
        QSqlDatabase db = folder.db(DbFile::Programmi);
        for (const Programme &p : programmes) {
            DbError error;
            /* The day is stored as a whole number: 12 December 2026 becomes 20261212. */
            QVERIFY2(
                Database::exec(
                    db,
                    QStringLiteral("INSERT INTO Programmi ([Titolo], [ORA], [Type], [Data], "
                                   "[Numerazione], [Palinsesto], [Durata], [Marked], "
                                   "[Link2]) VALUES (?,?,?,?,?,?,?,?,?)"),
                    {p.titolo, p.ora, p.type, p.day.toString(QStringLiteral("yyyyMMdd")).toInt(),
                     p.position, p.channel, p.durata, p.marked, p.link2},
                    &error),
                qPrintable(error.text()));
        }
    }

    /** A logo: PNG bytes under the name the program looks for. */
    static void writeLogo(const TestProgramFolder &folder, const QString &relative, QColor colour)
    {
        QImage image(77, 37, QImage::Format_ARGB32);
        image.fill(colour);
        /* The format is given outright because save() would otherwise go by the suffix, and Qt
           does not write GIF. The folder named in relative must exist already, as save() creates
           none. */
        QVERIFY(image.save(folder.filePath(relative), "PNG"));
    }
};
