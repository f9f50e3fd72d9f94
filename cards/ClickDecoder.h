#pragma once

#include "app/ProgrammeKey.h"

#include <QString>

/**
 * What a click on a link of a card page does, decided from the id of the element clicked: a
 * programme's id (day key, "#", channel, "#", position) opens the programme card and the link is
 * followed; a link without id is only followed; any other id cancels the click.
 *
 * The pages write each part of the id through encodePart(), so that a channel named with "#"
 * ("Rai #4") does not split where it should not; decode() takes the parts back. An id written
 * before, with its parts as they are, decodes as it always did unless a part holds "%23" or "%25".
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

/** Splits the id at its first two "#": the day key before the first, the channel between, the
 *  position after the second (further "#" included), each taken back through decodePart().
 *  Nothing is checked beyond that. */
Result decode(const QString &id);

/** A part of a programme's id as the pages write it: "%" as "%25" and "#" as "%23", everything
 *  else as it is (the page escapes the id as HTML besides). */
QString encodePart(QStringView part);
/** encodePart() undone: "%23" is "#" and "%25" is "%"; any other "%" stays. */
QString decodePart(QStringView part);

} // namespace ClickDecoder
