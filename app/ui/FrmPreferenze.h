#pragma once

#include "app/ui/FormWindow.h"


#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

/**
 * The preferences: the switches, the grid days, the language, the Reelkeeper catalogue and the
 * proxy. Every control but the proxy fields writes its setting into Global::Config the moment it
 * changes, so the rest of the program follows at once; "Chiudi" takes the proxy fields over,
 * saves the whole configuration and closes. Closed any other way, the changed settings stay for
 * this run (and are saved at exit) and the proxy text typed is dropped.
 */
class FrmPreferenze : public FormWindow
{
    Q_OBJECT

public:
    FrmPreferenze();
    ~FrmPreferenze() override;

    /** The lists, then the values from the configuration. */
    void formLoad() override;
    /** The language texts; the hover card stays away. */
    void formActivate() override;

    void CARICA_LISTE_OPZIONI();
    void CARICA_VALORI_OPZIONI();

    // Handlers, public so that the command table and tests run them as the user would.
    void Command1_Click(); ///< "...": the catalogue picker
    void Command2_Click(); ///< "Chiudi"
    void Command3_Click(); ///< help

    std::array<QCheckBox *, 6> switches{}; ///< Check1 .. Check5, ChkProxy
    QCheckBox *Check1 = nullptr;           ///< CheckUpdate
    QCheckBox *Check2 = nullptr;           ///< HighLights
    QCheckBox *Check3 = nullptr;           ///< Colore
    QCheckBox *Check4 = nullptr;           ///< Pulisci
    QCheckBox *Check5 = nullptr;           ///< griglia
    QCheckBox *ChkProxy = nullptr;         ///< UsaProxy
    std::array<QLineEdit *, 4> txtProxy{}; ///< name, port, user, password
    std::array<QLabel *, 5> Label1{};      ///< 0 grid days, 1 to 4 the proxy fields
    QComboBox *CmbGiorniGriglia = nullptr;
    QComboBox *Combo1 = nullptr; ///< language files
    QLineEdit *Text2 = nullptr;  ///< Reelkeeper catalogue
    QLabel *Label2 = nullptr;    ///< heading
    QLabel *Label3 = nullptr;    ///< "Reelkeeper Database :"
    QLabel *Label4 = nullptr;    ///< "Seleziona La Lingua"
    QLabel *Image1 = nullptr;
    QLabel *Image8 = nullptr;
    QFrame *Frame1 = nullptr;
    QPushButton *Command1 = nullptr; ///< "..."
    QPushButton *Command2 = nullptr; ///< "Chiudi"
    QToolButton *Command3 = nullptr; ///< help

    // The download options for descriptions: kept out of sight, nothing acts on them; the list
    // shows the programme types of the page scripts, read-only.
    QFrame *Frame2 = nullptr;
    std::array<QRadioButton *, 3> Option1{};
    QPushButton *Command4 = nullptr; ///< "Nuovo Tipo"
    QPushButton *Command5 = nullptr; ///< "Elimina"
    QPushButton *Command6 = nullptr; ///< "Salva"
    QLineEdit *Text1 = nullptr;
    QListWidget *ListView2 = nullptr;

protected:
    /** Esc closes the window through "Chiudi", which keeps what was typed. */
    bool escapePressed() override;

private:
    void gridDaysChanged(const QString &text);
};
