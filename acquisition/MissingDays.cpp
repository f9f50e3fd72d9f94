/*
 * Collects the gaps of a walk and turns them into one line of text. addDay and addChannel both
 * reach their entry through channel(), which creates it on first use, so channels keep the order
 * in which they were first reported. A whole-channel report outranks single days, whichever comes
 * first.
 */
#include "acquisition/MissingDays.h"

#include "acquisition/AcquisitionState.h"
#include "app/LangEntry.h"

#include <QStringList>

#include <algorithm>

MissingDays::Channel &MissingDays::channel(const QString &name)
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [&name](const Channel &c) { return c.name == name; });
    if (found != m_channels.end())
        return *found;
    // The returned reference points into the list, so it must not be kept across a later append or
    // clear.
    m_channels.append({name, {}, false});
    return m_channels.last();
}

void MissingDays::addDay(const QString &name, const QDate &day)
{
    Channel &c = channel(name);
    if (c.whole)
        return;
    // Inserting at the sorted place keeps the order that list() needs to find runs; a day already
    // there is skipped.
    const auto at = std::lower_bound(c.days.begin(), c.days.end(), day);
    if (at == c.days.end() || *at != day)
        c.days.insert(at, day);
}

void MissingDays::addChannel(const QString &name)
{
    Channel &c = channel(name);
    c.whole = true;
    c.days.clear();
}

QString MissingDays::list() const
{
    const auto dayText = [](const QDate &day) {
        return day.toString(QStringLiteral("dd/MM"));
    };
    QStringList channels;
    for (const Channel &c : m_channels) {
        const QString name = c.name.trimmed();
        if (c.days.isEmpty()) {
            channels << name;
            continue;
        }
        QStringList runs;
        // With 13, 15, 16 and 17 December, index 0 stands alone as "13/12", then last moves from 1
        // to 3 and gives "15/12-17/12".
        for (qsizetype first = 0; first < c.days.size();) {
            qsizetype last = first;
            while (last + 1 < c.days.size() && c.days[last].addDays(1) == c.days[last + 1])
                ++last;
            runs << (last == first ? dayText(c.days[first])
                                   : dayText(c.days[first]) + u'-' + dayText(c.days[last]));
            first = last + 1;
        }
        channels << name + QStringLiteral(" (") + runs.join(QStringLiteral(", ")) + u')';
    }
    return channels.join(QStringLiteral("; "));
}

QString MissingDays::summary() const
{
    if (isEmpty())
        return {};
    const QString &sentence = Acquisition::lang(LangEntry::MissingListings);
    return sentence.isEmpty() ? list() : sentence + u' ' + list();
}
