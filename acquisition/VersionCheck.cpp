/*
 * Reads the number at the head of a fetched text and, when it is above the program's own version,
 * shows a message and then opens the product page.
 */
#include "acquisition/VersionCheck.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/UrlFetch.h"
#include "app/LangEntry.h"
#include "app/Progress.h"
#include "app/Server.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"

namespace VersionCheck {

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const auto digits = [&] {
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
    };
    digits();
    // Only one point is taken: "1.2.3" stops at the second and reads 1.2.
    if (i < text.size() && text[i] == u'.') {
        ++i;
        digits();
    }
    // An empty slice, a lone sign or a lone "." does not convert, so ok stays false and 0 is
    // returned.
    bool ok = false;
    const double value = text.sliced(start, i - start).toString().toDouble(&ok);
    return ok ? value : 0.0;
}

void VERIFICA_AGGIORNAMENTI(UrlFetch &fetch)
{
    const Progress::EndOnExit progress;
    Progress::step(QStringLiteral("Ricerca Upgrade e Nuove Versioni..."));
    fetch.SCARICA_TESTO_WEB(Server::url(ReleasePath));
    // After a failed fetch TestoWeb is empty and reads as 0, which is above no version of 0 or
    // more.
    const double release = leadingNumber(fetch.TestoWeb);
    if (double(Acquisition::versione()) < release) {
        msgBox(Acquisition::lang(LangEntry::NewVersion), MsgButtons::Ok,
               Acquisition::lang(LangEntry::NewVersionTitle), MsgIcon::Critical);
        Launcher::openUrl(QUrl(Server::url(ProductPath)));
    }
}

} // namespace VersionCheck
