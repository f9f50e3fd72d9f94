#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

/**
 * What a view of the listings shows in its own area while the listings hold no programme at all
 * (a first start, or everything cleaned away): that nothing was downloaded, and the command
 * that downloads.
 */
class EmptyListingsNotice : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyListingsNotice(QWidget *parent = nullptr);

    /** "Nessun palinsesto scaricato: premi Scarica per scaricare i programmi" */
    static QString text();
    /** True only when the listings could be read and hold no programme. */
    static bool listingsEmpty();

    QLabel *LabVuoto = nullptr;
    QPushButton *CmdScarica = nullptr; ///< the download of every window
};
