#pragma once

#include "cards/CardRecord.h"
#include "cards/CardTemplate.h"

#include <QByteArray>
#include <QString>

#include <bitset>
#include <vector>

/**
 * A card page being filled from a template: the head once, a row part per programme, a
 * description part per programme that has one.
 *
 * Each part is cut once into literal text and placeholder slots, in the placeholders' order, so
 * filling a part is a single pass: a value that contains the text of a placeholder reaches the
 * page as it is. Values from the listings are escaped as HTML text; the fallbacks of empty fields
 * are the empty comments "<!---->", "<!----->" and "<!------>", which show nothing.
 */
class CardPage
{
public:
    struct Options
    {
        bool logoInHead = false;        ///< the day card fills _LOGO_TV_ in the head
        bool prTvInDescription = false; ///< the report fills _PR_TV_ in the description part
    };

    enum Slot {
        PrDate,
        TvHour,
        PrTitle,
        TvTitle,
        TvToday,
        PrTipo,
        TvId,
        BeginLinkFlag,
        EndLinkFlag,
        TvDescription,
        TvWeblink,
        TvType,
        PrTv,
        TvIcona1,
        TvIcona2,
        TvIcona3,
        NameFlag,
        TvCover,
        LogoTv,
        SlotCount
    };

    CardPage(const CardTemplate &parts, Options options);

    /** The head: the channel, the current date as "dd/mm/yyyy" and (day card) the logo file. */
    void fillHead(const QString &title, const QString &today, const QString &logo = {});
    void appendRow(const CardRecord &record);
    void appendDescription(const CardRecord &record);

    /** The five pieces, each followed by CR LF. */
    QString text() const;
    /** text() in Windows-1252. */
    QByteArray bytes() const;

    /** The click id of a programme: the day key, "#", the channel (encoded for the click
     *  decoder: a "#" of its own must not split the id), "#", the position, escaped, between
     *  single quotes so that it stands as an unquoted attribute value. */
    static QString elementId(const CardRecord &record);

private:
    struct Segment
    {
        QString literal;
        int slot = -1;
    };
    struct Compiled
    {
        std::vector<Segment> segments;
        std::bitset<SlotCount> used;
    };
    struct Placeholder
    {
        QStringView text;
        Slot slot;
    };

    static Compiled compile(const QString &part, const std::vector<Placeholder> &list);
    static void fill(const Compiled &part, const QString *values, QString &out);
    static void recordValues(const CardRecord &r, const std::bitset<SlotCount> &used,
                             QString *values);

    Compiled m_head;
    Compiled m_row;
    Compiled m_description;
    QString m_middle;
    QString m_foot;
    QString m_headText;
    QString m_rows;
    QString m_descriptions;
};
