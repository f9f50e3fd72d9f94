#pragma once

class QLabel;
class QPushButton;
class QString;
class QWidget;

/**
 * The navy title band of the child windows (grid, card windows): `LabInizio` the band,
 * `LabTitoloBar` its white bold title and `CmdClose` the "X" button. The widgets are made as
 * children of `parent`; each window places them in its own way.
 */
struct TitleBand
{
    QLabel *LabInizio = nullptr;
    QLabel *LabTitoloBar = nullptr;
    QPushButton *CmdClose = nullptr;

    static TitleBand create(QWidget *parent, const QString &title);
};
