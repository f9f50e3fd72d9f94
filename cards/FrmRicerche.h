#pragma once

#include "cards/CardWindow.h"
#include "cards/ListingQueries.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/**
 * The programme search "Scheda Ricerche": finds programmes by words in their title, description,
 * duration, kind or genre, with a few conditions, and shows them on a page written from a search
 * template. A search runs only when the user starts it (the button or Enter in the field); the
 * page then follows changes of the listings and their marks.
 */
class FrmRicerche : public CardWindow
{
    Q_OBJECT

public:
    FrmRicerche();

    /** Writes the search page for the words and options as they are and shows it. */
    void VISUALIZZA_RICERCA_HTML();
    /** Runs the shown search again, quietly: the listings or their marks changed. False when a
     *  search is being written just now (ask again later). */
    bool refreshShownSearch();

    /** The focus into the search field, as the main window's commands leave it. */
    void focusSearchField();

    QLabel *Label1 = nullptr;        ///< "Parole da ricercare :"
    QLineEdit *TxtRicerca = nullptr; ///< the search words
    QPushButton *Command1 = nullptr; ///< starts the search
    QCheckBox *Check2 = nullptr;     ///< also old programmes
    QCheckBox *Check3 = nullptr;     ///< the exact text
    QCheckBox *Check4 = nullptr;     ///< only favourites
    QCheckBox *Check5 = nullptr;     ///< only programmes to watch
    QCheckBox *Check6 = nullptr;     ///< only programmes to record

protected:
    void applyLanguage() override;
    void layoutOwnControls() override;

private:
    /** False when a search was being written already. */
    bool writeSearch(const ListingQueries::SearchOptions &options, bool quiet);

    /** The search whose page is shown, for a refresh. */
    std::optional<ListingQueries::SearchOptions> m_shown;
};
