#pragma once

#include "app/ChannelCode.h"
#include "programmecard/CardContent.h"

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;

/**
 * The controls that the programme card and the hover card fill alike from one programme: the
 * texts, the logo, the mark icons, the cover and the description.
 */
struct CardFields
{
    QLabel *Label1 = nullptr;  ///< kind of programme
    QLabel *Label2 = nullptr;  ///< title
    QLabel *Label4 = nullptr;  ///< start time
    QLabel *Label6 = nullptr;  ///< duration
    QLabel *Label9 = nullptr;  ///< genre
    QLabel *Label13 = nullptr; ///< day
    QLabel *Label15 = nullptr; ///< broadcast status
    QPlainTextEdit *Text1 = nullptr;
    QLabel *ImgTV = nullptr;
    QLabel *Image1 = nullptr;  ///< to watch
    QLabel *Image2 = nullptr;  ///< favourite
    QLabel *Image11 = nullptr; ///< to record
    QLabel *Image3 = nullptr;  ///< cover

    using Failure = std::function<void(const QString &what)>;

    /** The programme of a key; nullopt when there is none, and then `failed` hears of it only
     *  when the listings could not be read. */
    static std::optional<ProgrammeRecord> lookUp(const ProgrammeKey &key, const Failure &failed);

    /** Empty texts, hidden icons and logo. */
    void clear() const;
    /** Fills every control from the programme and its channel's code lookup, the listings'
     *  texts as ShownText gives them; each part that cannot be shown goes to `failed` and the
     *  fill goes on. */
    void fill(const CardContent &content, const ChannelCode &code, const Failure &failed) const;
    /** The three mark icons alone, for a mark written while the card is up. */
    void showMarks(const CardContent &content) const;
};
