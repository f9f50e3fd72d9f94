#pragma once

#include "cards/CardWindow.h"

#include <QDate>

class QDateEdit;
class QPushButton;

/**
 * The MyTV window "MyTV : La mia programmazione preferita": the user's own schedule, every
 * programme marked as favourite, to watch or to record for 31 days from a start date, laid out by
 * a MyTV template. The page is built by the button or by choosing a template, and then follows
 * changes of the listings and their marks.
 */
class FrmMyTV : public CardWindow
{
    Q_OBJECT

public:
    FrmMyTV();

    void formLoad() override;

    /** Builds the page from the chosen template and the start date, and shows it. */
    void VISUALIZZA_MYTV_HTML_REPORT();
    /** Builds the shown page again, quietly: the listings or their marks changed. False when a
     *  page is being built just now (ask again later). */
    bool refreshShownPage();

    QDateEdit *DTPicker1 = nullptr;  ///< the start date
    QPushButton *Command1 = nullptr; ///< "Crea la scheda MyTV !"

protected:
    void templateChosen() override;

private:
    /** False when a page was being built already. */
    bool buildPage(const QString &templateName, const QDate &start, bool quiet);

    /** The start date of the page shown; invalid before the first build. */
    QDate m_shownStart;
};
