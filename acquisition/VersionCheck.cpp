#include "acquisition/VersionCheck.h"

#include "acquisition/UrlFetch.h"
#include "app/Global.h"
#include "app/Server.h"
#include "app/ui/SplashWindows.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>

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
    if (i < text.size() && text[i] == u'.') {
        ++i;
        digits();
    }
    bool ok = false;
    const double value = text.sliced(start, i - start).toString().toDouble(&ok);
    return ok ? value : 0.0;
}

void VERIFICA_AGGIORNAMENTI(UrlFetch &fetch)
{
    // The wait window is a widget: a program without a window system (a benchmark) goes on
    // without it.
    const bool withWindow = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (withWindow) {
        if (FrmWait *wait = WindowRegistry::get<FrmWait>()) {
            wait->Label1->setText(QStringLiteral("Ricerca Upgrade e Nuove Versioni..."));
            wait->showCentred();
        }
    }
    fetch.SCARICA_TESTO_WEB(Server::url(ReleasePath));
    const double release = leadingNumber(fetch.TestoWeb);
    if (double(Global::Versione) < release) {
        msgBox(Global::LANG[175], MsgButtons::Ok, Global::LANG[176], MsgIcon::Critical);
        Launcher::openUrl(QUrl(Server::url(ProductPath)));
    }
    if (withWindow)
        WindowRegistry::unload<FrmWait>();
}

} // namespace VersionCheck
