/*
 * Builds an HTML card page from a template by cutting its parts up once and then filling them
 * record by record. The constructor compiles head, row and description into lists of literal text
 * and numbered slots; fillHead(), appendRow() and appendDescription() put values into those lists
 * and write to separate text buffers, which text() and bytes() join with the middle and foot as
 * they came. Rows and descriptions each keep the order of their own calls, whatever the order
 * between the two. Values go in after the cutting, so a title that happens to contain "_TV_ID_" is
 * not replaced again.
 */
#include "cards/CardPage.h"

#include "cards/ClickDecoder.h"
#include "cards/HtmlText.h"
#include "platform/Win1252.h"

namespace {

// HTML comments with no content, so a missing value leaves nothing to see on the page.
const QString kNoLink = QStringLiteral("<!---->");
const QString kNoText = QStringLiteral("<!----->");
const QString kNoType = QStringLiteral("<!------>");
const QString kNoIcon = QStringLiteral("htmlcards\\trasparente.gif");

} // namespace

CardPage::CardPage(const CardTemplate &parts, Options options)
    : m_middle(parts.middle)
    , m_foot(parts.foot)
{
    std::vector<Placeholder> head = {{u"_TV_TITLE_", TvTitle}, {u"_TV_TODAY_", TvToday}};
    // Without this option "_LOGO_TV_" stays in the head as ordinary text.
    if (options.logoInHead)
        head.push_back({u"_LOGO_TV_", LogoTv});
    m_head = compile(parts.head, head);
    // Until fillHead() runs, the page carries the raw head with its placeholders.
    m_headText = parts.head;

    // Order counts where two names overlap: "_PR_TV_TITLE_" holds both "_PR_TV_" and "_TV_TITLE_",
    // and the earlier entry "_TV_TITLE_" wins, leaving "_PR" as text.
    m_row = compile(parts.row, {{u"_PR_DATE_", PrDate},
                                {u"_TV_HOUR_", TvHour},
                                {u"_PR_TITLE_", PrTitle},
                                {u"_TV_TITLE_", TvTitle},
                                {u"_TV_TODAY_", TvToday},
                                {u"_PR_TIPO_", PrTipo},
                                {u"_TV_ID_", TvId},
                                {u"<!--BEGIN_LINK_FLAG-->", BeginLinkFlag},
                                {u"<!--END_LINK_FLAG-->", EndLinkFlag},
                                {u"_TV_DESCRIPTION_", TvDescription},
                                {u"_TV_WEBLINK_", TvWeblink},
                                {u"_TV_TYPE_", TvType},
                                {u"_PR_TV_", PrTv},
                                {u"_TV_ICONA1_", TvIcona1},
                                {u"_TV_ICONA2_", TvIcona2},
                                {u"_TV_ICONA3_", TvIcona3}});

    // The report names the channel in its descriptions; the day card and the search page have
    // the channel in _TV_TITLE_ and fill the kind before the id.
    std::vector<Placeholder> description = {{u"_TV_HOUR_", TvHour},
                                            {u"_PR_TITLE_", PrTitle},
                                            {u"<!--NAME_FLAG-->", NameFlag},
                                            {u"_TV_TITLE_", TvTitle},
                                            {u"_TV_TODAY_", TvToday}};
    // The order decides who gets a shared underscore: in "_PR_TIPO_TV_ID_" the id wins with the
    // option on and leaves "_PR_TIPO"; with it off the kind wins and leaves "TV_ID_". With it off,
    // "_PR_TV_" also stays as text.
    if (options.prTvInDescription) {
        description.insert(description.end(), {{u"_TV_ID_", TvId},
                                               {u"_TV_DESCRIPTION_", TvDescription},
                                               {u"_PR_TV_", PrTv},
                                               {u"_PR_TIPO_", PrTipo}});
    } else {
        description.insert(
            description.end(),
            {{u"_PR_TIPO_", PrTipo}, {u"_TV_ID_", TvId}, {u"_TV_DESCRIPTION_", TvDescription}});
    }
    description.insert(description.end(), {{u"_TV_WEBLINK_", TvWeblink},
                                           {u"_TV_TYPE_", TvType},
                                           {u"_TV_COVER_", TvCover},
                                           {u"_TV_ICONA1_", TvIcona1},
                                           {u"_TV_ICONA2_", TvIcona2},
                                           {u"_TV_ICONA3_", TvIcona3}});
    m_description = compile(parts.description, description);
}

CardPage::Compiled CardPage::compile(const QString &part, const std::vector<Placeholder> &list)
{
    Compiled compiled;
    compiled.segments.push_back({part, -1});
    // One placeholder after the other over the literal text left by the ones before it, so the
    // cut matches replacing them in order; the slots themselves are never searched again.
    for (const Placeholder &placeholder : list) {
        std::vector<Segment> next;
        next.reserve(compiled.segments.size());
        for (Segment &segment : compiled.segments) {
            if (segment.slot >= 0) {
                next.push_back(std::move(segment));
                continue;
            }
            const QString &literal = segment.literal;
            qsizetype from = 0;
            qsizetype at = literal.indexOf(placeholder.text, from);
            if (at < 0) {
                next.push_back(std::move(segment));
                continue;
            }
            // For "a_TV_ID_b" the match is at 1 and 7 long, so from moves to 8: the pieces are
            // "a", the slot and "b". Matches at the start or side by side add no empty literals.
            while (at >= 0) {
                if (at > from)
                    next.push_back({literal.sliced(from, at - from), -1});
                next.push_back({QString(), placeholder.slot});
                // recordValues() relies on this set to know which values the part needs, so it
                // must name every slot placed in the segments.
                compiled.used.set(placeholder.slot);
                from = at + placeholder.text.size();
                at = literal.indexOf(placeholder.text, from);
            }
            if (from < literal.size())
                next.push_back({literal.sliced(from), -1});
        }
        compiled.segments = std::move(next);
    }
    return compiled;
}

void CardPage::fill(const Compiled &part, const QString *values, QString &out)
{
    for (const Segment &segment : part.segments)
        out += segment.slot < 0 ? segment.literal : values[segment.slot];
}

QString CardPage::elementId(const CardRecord &record)
{
    // The quotes belong to the value, as in '20261212#X#7'. The channel is encoded first and
    // escaped second, so a reader must undo the escaping first.
    return u'\'' + record.data + u'#'
           + HtmlText::escape(ClickDecoder::encodeChannel(record.palinsesto)) + u'#'
           + HtmlText::escape(record.numerazione) + u'\'';
}

void CardPage::recordValues(const CardRecord &r, const std::bitset<SlotCount> &used,
                            QString *values)
{
    // Decides three slots together: opening link, closing link and description. Both link halves
    // must follow the same test, or a row would hold an unmatched tag.
    const bool described = !r.descrizione.isEmpty();
    const auto set = [&](Slot slot, auto &&make) {
        // The value is computed only for slots in use, which spares escaping a long description
        // for a part that does not show it. Other entries stay empty and fill() does not read
        // them.
        if (used.test(slot))
            values[slot] = make();
    };
    set(PrDate, [&] { return r.dayText(); });
    set(TvToday, [&] { return r.dayText(); });
    set(TvHour, [&] { return HtmlText::escapeShown(r.ora); });
    set(PrTitle, [&] { return HtmlText::escapeShown(r.titolo); });
    set(TvTitle, [&] { return HtmlText::escapeShown(r.palinsesto); });
    set(PrTipo,
        [&] { return r.type.isEmpty() ? QStringLiteral(" ") : HtmlText::escapeShown(r.type); });
    set(TvId, [&] { return elementId(r); });
    set(BeginLinkFlag, [&] {
        // Points at the same escaped number that NameFlag puts into the description, so the two
        // must change together. A described record numbered 7 gets the target "#7".
        return described ? QStringLiteral("<a href='#") + HtmlText::escape(r.numerazione)
                               + QStringLiteral("'>")
                         : kNoLink;
    });
    set(EndLinkFlag, [&] { return described ? QStringLiteral("</a>") : kNoLink; });
    set(TvDescription,
        [&] { return described ? HtmlText::escapeShownWithBreaks(r.descrizione) : kNoText; });
    set(TvWeblink, [&] { return r.link.isEmpty() ? kNoText : HtmlText::escape(r.link); });
    set(TvType, [&] { return r.type.isEmpty() ? kNoType : HtmlText::escapeShown(r.type); });
    set(PrTv, [&] {
        return r.palinsesto.isEmpty() ? QStringLiteral(" ") : HtmlText::escapeShown(r.palinsesto);
    });
    set(TvIcona1, [&] { return r.marked ? QStringLiteral("htmlcards\\lente.gif") : kNoIcon; });
    set(TvIcona2, [&] { return r.promemoria ? QStringLiteral("htmlcards\\postit.gif") : kNoIcon; });
    set(TvIcona3, [&] { return r.registra ? QStringLiteral("htmlcards\\registra.gif") : kNoIcon; });
    set(NameFlag, [&] { return HtmlText::escape(r.numerazione); });
    set(TvCover, [&] {
        return r.immagine.isEmpty() ? QStringLiteral("covers\\none.jpg")
                                    : QStringLiteral("covers\\") + HtmlText::escape(r.immagine);
    });
}

void CardPage::fillHead(const QString &title, const QString &today, const QString &logo)
{
    QString values[SlotCount];
    values[TvTitle] = HtmlText::escapeShown(title);
    values[TvToday] = today;
    values[LogoTv] = HtmlText::escape(logo);
    // fill() appends, so the raw head or an earlier fill has to go first; a second call replaces
    // the head instead of doubling it.
    m_headText.clear();
    fill(m_head, values, m_headText);
}

void CardPage::appendRow(const CardRecord &record)
{
    QString values[SlotCount];
    recordValues(record, m_row.used, values);
    fill(m_row, values, m_rows);
}

void CardPage::appendDescription(const CardRecord &record)
{
    QString values[SlotCount];
    recordValues(record, m_description.used, values);
    fill(m_description, values, m_descriptions);
}

QString CardPage::text() const
{
    QString out;
    out.reserve(m_headText.size() + m_rows.size() + m_middle.size() + m_descriptions.size()
                + m_foot.size() + 10);
    for (const QString *piece : {&m_headText, &m_rows, &m_middle, &m_descriptions, &m_foot}) {
        out += *piece;
        out += u"\r\n";
    }
    return out;
}

QByteArray CardPage::bytes() const
{
    // Piece by piece: a page of hundreds of programmes is a megabyte as text, and building that
    // text only to encode it costs more than the encoding.
    const QString *pieces[] = {&m_headText, &m_rows, &m_middle, &m_descriptions, &m_foot};
    // Counts one byte per character plus two for each line end: pieces of 100, 200, 10, 300 and 20
    // characters reserve 640. It is only a first size, since the array grows if needed.
    qsizetype size = 0;
    for (const QString *piece : pieces)
        size += piece->size() + 2;
    QByteArray out;
    out.reserve(size);
    // Must keep the order of text(), or the two outputs would differ.
    for (const QString *piece : pieces) {
        out += Win1252::encode(*piece);
        out += "\r\n";
    }
    return out;
}
