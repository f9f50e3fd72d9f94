#pragma once

#include "app/ConfigRecord.h"

#include <QString>

/**
 * Loading and saving the configuration record from and to the first row of the Config tables of
 * database/config.cfg and database/config2.cfg. A failing load step shows its message and the
 * next step runs; a field that cannot be read keeps the value it had.
 */
class ConfigStore
{
public:
    /** The language file of the interface when its setting cannot be read. */
    static inline const QString DefaultLanguage = QStringLiteral("Italiano.ini");

    /** Reads both tables; a language setting that cannot be read (its file missing or damaged,
     *  an empty value) leaves DefaultLanguage. */
    static void load(ConfigRecord &record);
    /**
     * Writes both tables. A database failure stops at that table; a table without a row is left
     * so and the other is still written.
     * @return true when both were written; else false with the user's message in `error`
     */
    static bool save(const ConfigRecord &record, QString *error = nullptr);

    /** The message a failed load step shows, with "number description" of the failure and,
     *  after it, `detail` (the file and the cause, the settings that took their defaults). */
    static QString loadErrorMessage(const QString &errorText, const QString &detail = {});
};

namespace Global {

/** Loads Global::Config; called once by the start procedure. */
void CARICA_CONFIGURAZIONE();
/** Writes Global::Config back; called when the main window closes and by the preferences, which
 *  show `error` when it fails. */
bool SALVA_CONFIGURAZIONE(QString *error = nullptr);

} // namespace Global
