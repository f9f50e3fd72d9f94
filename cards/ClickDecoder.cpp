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
    result.key.data = id.left(p1);
    result.key.palinsesto = id.mid(p1 + 1, p2 - p1 - 1);
    result.key.numerazione = id.mid(p2 + 1);
    return result;
}

} // namespace ClickDecoder
