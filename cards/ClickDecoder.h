#pragma once

#include "app/ProgrammeKey.h"

#include <QString>

/**
 * What a click on a link of a card page does, decided from the id of the element clicked: a
 * programme's id (day key, "#", channel, "#", position) opens the programme card and the link is
 * followed; a link without id is only followed; any other id cancels the click.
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
 *  position after the second (further "#" included). Nothing is checked beyond that. */
Result decode(const QString &id);

} // namespace ClickDecoder
