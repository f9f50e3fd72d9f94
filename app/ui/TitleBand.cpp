/*
 * Makes the band, its title and its close button as children of the given parent, which owns them,
 * and returns plain pointers without placing or connecting anything.
 */
#include "app/ui/TitleBand.h"

#include <QLabel>
#include <QPushButton>

TitleBand TitleBand::create(QWidget *parent, const QString &title)
{
    TitleBand band;
    band.LabInizio = new QLabel(parent);
    band.LabInizio->setObjectName(QStringLiteral("LabInizio"));
    // Without this the label would not paint its navy Window colour.
    band.LabInizio->setAutoFillBackground(true);
    QPalette navy = band.LabInizio->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    band.LabInizio->setPalette(navy);

    band.LabTitoloBar = new QLabel(title, parent);
    band.LabTitoloBar->setObjectName(QStringLiteral("LabTitoloBar"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setBold(true);
    titleFont.setPointSizeF(8.25);
    band.LabTitoloBar->setFont(titleFont);
    QPalette white = band.LabTitoloBar->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    band.LabTitoloBar->setPalette(white);

    band.CmdClose = new QPushButton(QStringLiteral("X"), parent);
    band.CmdClose->setObjectName(QStringLiteral("CmdClose"));
    band.CmdClose->setFont(titleFont);
    // A click on the button leaves the keyboard focus where it was.
    band.CmdClose->setFocusPolicy(Qt::NoFocus);
    return band;
}
