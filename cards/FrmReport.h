#pragma once

#include "cards/CardWindow.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/**
 * The daily report "Report Giornaliero": the programmes of one kind (the Type begins with it)
 * that start within an hour range on the main window's current date. It is the view of view
 * mode 2, so a change of date writes it again for the new date.
 */
class FrmReport : public CardWindow
{
    Q_OBJECT

public:
    FrmReport();

    void formLoad() override;

    /** Writes the report page for the kind and hours chosen and shows it, maximised. */
    void VISUALIZZA_RICERCA_HTML_REPORT();
    /** Writes the shown report again, quietly: the listings or their marks changed. False when
     *  a report is being written just now (ask again later). */
    bool refreshShownReport();

    QLabel *Label1 = nullptr;        ///< "Seleziona il Tipo :"
    QLabel *Label2 = nullptr;        ///< "Dalle Ore :"
    QLabel *Label3 = nullptr;        ///< "Alle Ore :"
    QComboBox *CmbRicerca = nullptr; ///< the kind: one of the list, or typed
    QLineEdit *TxtInizio = nullptr;  ///< start of the range, "hh:mm"
    QLineEdit *TxtFine = nullptr;    ///< end of the range
    QPushButton *Command1 = nullptr; ///< runs the report

protected:
    void applyLanguage() override;
    QDate calendarDate() const override { return m_shownDay; }

private:
    /** What a report is written for, besides the main window's current date. */
    struct Choice
    {
        QString kind;
        QString start;
        QString end;
    };
    /** False when a report was being written already. */
    bool writeReport(const Choice &choice, bool quiet);

    /** The report whose page is shown, for a refresh. */
    std::optional<Choice> m_shown;
    QDate m_shownDay; ///< the current date it was written for
};
