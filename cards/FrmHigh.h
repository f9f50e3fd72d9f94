#pragma once

#include "cards/CardWindow.h"

class QListWidget;

/**
 * The highlights window "Scheda HighLights": lists the highlight pages that downloads bring into
 * "highlights/" and shows the chosen one. Its toolbar sets the selected page aside (later
 * downloads do not fetch it again), prints the shown page, reloads the list, downloads new
 * highlights and opens the help.
 */
class FrmHigh : public CardWindow
{
    Q_OBJECT

public:
    FrmHigh();

    void formLoad() override;

    /** Reloads the list of pages; a missing folder is reported in the status bar. */
    void CARICA_HIGHLIGHTS();
    /** Shows our page about the maker's movie catalogue, while new highlights arrive. */
    void showProductPage();
    /** The highlight download ended: our page, when the window still shows it, says how, and
     *  that no page came when none did. */
    void showDownloadEnd(bool completed);

    QListWidget *File1 = nullptr; ///< the pages of "highlights/"

protected:
    void applyLanguage() override;

private:
    void File1_Click();
    void setAside();
    void fillList();

    /** What the browser shows of our page about new highlights. */
    enum class News {
        None,     ///< another page
        Arriving, ///< pages of the running download are arriving
        Told,     ///< how an earlier download ended
    };
    News m_news = News::None;
};
