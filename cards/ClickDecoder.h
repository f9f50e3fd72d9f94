#pragma once

#include "app/ProgrammeKey.h"

#include <QString>

/**
 * What a click on a link of a card page does, decided from the id of the element clicked: a
 * programme's id (day key, "#", channel, "#", position) opens the programme card and the link is
 * followed; a link without id is only followed; any other id cancels the click.
 *
 * The pages write the channel through encodeChannel(), so that a channel named with "#"
 * ("Rai #4") does not split the id where it should not; decode() takes it back. The day key holds
 * no "#", and the position takes every character after the second "#", so both go as they are.
 * An id written before, with the channel as it is, decodes as it always did unless the channel
 * holds "%23" or "%25".
 */
namespace ClickDecoder {

enum class Outcome {
    Follow,            ///< no id: the link is followed, no card
    Cancel,            ///< an id that is no programme key: nothing happens
    OpenCardAndFollow, ///< the card opens on `key`, then the link is followed
};

struct Result
{
    Outcome outcome = Outcome::Follow;
    ProgrammeKey key;
};

/** Splits the id at its first two "#": the day key before the first, the channel between (taken
 *  back through decodeChannel()), the position after the second (further "#" included).
 *  Nothing is checked beyond that. */
Result decode(const QString &id);

/** The channel as a programme's id holds it: "%" as "%25" and "#" as "%23", everything else as
 *  it is (the page escapes the id as HTML besides). */
QString encodeChannel(QStringView channel);
/** encodeChannel() undone: "%23" is "#" and "%25" is "%"; any other "%" stays. */
QString decodeChannel(QStringView channel);

} // namespace ClickDecoder
