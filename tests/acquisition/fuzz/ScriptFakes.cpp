/*
 * Serves page fetches from a table in memory, marks where each run's rows begin and recognises
 * pictures by three bytes, so scripts run without network or image decoder. An address with a
 * wrong scheme is noted as refused but still looked up, which leaves the verdict to the test.
 */
#include "ScriptFakes.h"

#include "acquisition/PageSplit.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QUrl>

bool MemoryFetchers::SCARICA_PAGINA_WEB(const QString &url, const QString &fileName)
{
    const QUrl parsed(url.trimmed());
    const QString scheme = parsed.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        refused << url;
    fetched << url;
    // Removed before the look-up, or a failed fetch would leave the previous page to be read as
    // the new one.
    QFile::remove(fileName);
    const auto it = pages.constFind(url);
    if (it == pages.constEnd())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(*it) == it->size();
}

QString MemoryFetchers::SCARICA_TESTO_WEB(const QString &url)
{
    fetched << url;
    return Win1252::decode(pages.value(url));
}

void MemoryFetchers::SPEZZA_RIGHE_PAGINA()
{
    PageSplit::SPEZZA_RIGHE_PAGINA();
}

void MemoryFetchers::SPEZZA_RIGHE_PAGINA_WEB()
{
    PageSplit::SPEZZA_RIGHE_PAGINA_WEB();
}

void MemoryRows::beginRun()
{
    runStart = int(rows.size());
    inRun = true;
}

void MemoryRows::endRun()
{
    inRun = false;
    ++runs;
}

bool FakeCoverLoader::loadCover(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(3) != "PIC")
        return false;
    ++loaded;
    return true;
}
