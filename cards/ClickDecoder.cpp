/*
 * Turns the id of a clicked programme link into a key, and quotes channel names so that they
 * survive inside such an id. decode() cuts the id first and decodes only the channel part
 * afterwards, so a quoted "#" cannot shift the cuts.
 */
#include "cards/ClickDecoder.h"

namespace ClickDecoder {

Result decode(const QString &id)
{
    // "D#Rai %234#5" has its "#" at 1 and 10: the key gets "D", "Rai #4" and "5".
    Result result;
    if (id.isEmpty())
        return result;
    const qsizetype p1 = id.indexOf(u'#');
    const qsizetype p2 = p1 < 0 ? -1 : id.indexOf(u'#', p1 + 1);
    // A single "#" makes no programme key either: no card rather than a card on half a key.
    if (p2 < 0) {
        result.outcome = Outcome::Cancel;
        return result;
    }
    result.outcome = Outcome::OpenCardAndFollow;
    result.key.data = id.left(p1);
    result.key.palinsesto = decodeChannel(QStringView(id).sliced(p1 + 1, p2 - p1 - 1));
    result.key.numerazione = id.mid(p2 + 1);
    return result;
}

QString encodeChannel(QStringView channel)
{
    QString out;
    out.reserve(channel.size());
    for (const QChar c : channel) {
        if (c == u'%')
            out += u"%25";
        else if (c == u'#')
            out += u"%23";
        else
            out += c;
    }
    return out;
}

QString decodeChannel(QStringView channel)
{
    if (!channel.contains(u'%'))
        return channel.toString();
    QString out;
    out.reserve(channel.size());
    // A single pass never reads its own output again: "%2523" becomes "%23", not "#".
    for (qsizetype i = 0; i < channel.size(); ++i) {
        const QStringView rest = channel.sliced(i);
        if (rest.startsWith(u"%23")) {
            out += u'#';
            i += 2;
        } else if (rest.startsWith(u"%25")) {
            out += u'%';
            i += 2;
        } else {
            out += channel[i];
        }
    }
    return out;
}

} // namespace ClickDecoder
