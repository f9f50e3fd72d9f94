#pragma once

#include "app/ConfigRecord.h"

/**
 * Loading and saving the configuration record from and to the first row of the Config tables of
 * database/config.cfg and database/config2.cfg. A failing step shows its message and the next
 * step runs; a field that cannot be read keeps the value it had.
 */
class ConfigStore
{
public:
    static void load(ConfigRecord &record);
    static void save(const ConfigRecord &record);

    /** The message a failed load step shows, with "number description" of the failure. */
    static QString loadErrorMessage(const QString &errorText);
};

namespace Global {

/** Loads Global::Config; called once by the start procedure. */
void CARICA_CONFIGURAZIONE();
/** Writes Global::Config back; called when the main window closes and by the preferences. */
void SALVA_CONFIGURAZIONE();

} // namespace Global
