#include "cards/ClickDecoder.h"

namespace ClickDecoder {

Result decode(const QString &id)
{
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
    const QStringView view(id);
    result.key.data = decodePart(view.left(p1));
    result.key.palinsesto = decodePart(view.sliced(p1 + 1, p2 - p1 - 1));
    result.key.numerazione = decodePart(view.sliced(p2 + 1));
    return result;
}

QString encodePart(QStringView part)
{
    QString out;
    out.reserve(part.size());
    for (const QChar c : part) {
        if (c == u'%')
            out += u"%25";
        else if (c == u'#')
            out += u"%23";
        else
            out += c;
    }
    return out;
}

QString decodePart(QStringView part)
{
    if (!part.contains(u'%'))
        return part.toString();
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QStringView rest = part.sliced(i);
        if (rest.startsWith(u"%23")) {
            out += u'#';
            i += 2;
        } else if (rest.startsWith(u"%25")) {
            out += u'%';
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

} // namespace ClickDecoder
