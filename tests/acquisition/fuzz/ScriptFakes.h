#pragma once

#include "acquisition/ScriptHost.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <vector>

/**
 * Fetchers that serve pages from memory by address: every address asked for is logged, one that
 * is not in the table fails (and leaves no file). The split is the engine's own.
 */
class MemoryFetchers : public ScriptFetchers
{
public:
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override;
    QString SCARICA_TESTO_WEB(const QString &url) override;
    void SPEZZA_RIGHE_PAGINA() override;
    void SPEZZA_RIGHE_PAGINA_WEB() override;

    QMap<QString, QByteArray> pages;
    QStringList fetched;
    /** Addresses that were not http or https: must stay empty. */
    QStringList refused;
};

/** Keeps the rows of every run; `runs` counts finished runs. */
class MemoryRows : public ScriptRowSink
{
public:
    void beginRun() override;
    void addRow(const ScriptRow &row) override { rows.push_back(row); }
    void endRun() override;

    std::vector<ScriptRow> rows; ///< all runs
    int runStart = 0;            ///< index of the current run's first row
    int runs = 0;
    bool inRun = false;
};

/** Accepts a file as a picture when it starts with "PIC" (no image decoder needed). */
class FakeCoverLoader : public CoverLoader
{
public:
    bool loadCover(const QString &path) override;
    int loaded = 0;
};
