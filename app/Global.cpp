#include "app/Global.h"

#include "platform/AppPaths.h"

namespace Global {

void setPaths(const QString &appPath)
{
    AppPaths::setProgramFolder(appPath);
    AppPath = AppPaths::programFolder();
    PathProgrammi = AppPaths::path(u"\\database\\Orvanel.cfg");
    PathPalinsesti = AppPaths::path(u"\\database\\Palinsesti.cfg");
    PathPreferiti = AppPaths::path(u"\\database\\Preferiti.cfg");
}

void reset()
{
    AppPath.clear();
    PathProgrammi.clear();
    PathPalinsesti.clear();
    PathPreferiti.clear();
    ModoDownload = false;
    Versione = 81;
    FirstTime = false;
    AvvioInCorso = false;
    FiltroTV = 0;
    AggiornamentoVerificato = false;
    Risposta = 0;
    VistaAttiva = 0;
    TVDaSelezionare.clear();
    StatoAvviso = 0;
    ContaHover = 0;
    CellaHover = -1;
    MonitorTrovato = false;
    TipsAllAvvio = false;
    PopData.clear();
    PopPalinsesto.clear();
    PopNumerazione.clear();
    GhostData.clear();
    GhostPalinsesto.clear();
    GhostNumerazione.clear();
    Config = ConfigRecord();
    LANG.fill(QString());
}

} // namespace Global
