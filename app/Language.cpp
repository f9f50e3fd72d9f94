#include "app/Language.h"

#include "app/InterfaceLanguage.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "platform/VbTextReader.h"

#include <QFileInfo>

namespace Language {

QString filePath(const QString &language)
{
    return AppPaths::path(QStringLiteral("\\languages\\") + language);
}

QString entryText(const QString &line)
{
    return line.mid(PrefixLength, MaxTextLength);
}

LanguageLoad load(const QString &path, Table &table)
{
    LanguageLoad result;
    result.path = path;

    VbTextReader reader;
    QString openError;
    if (!reader.open(path, &openError)) {
        result.reason = QFileInfo::exists(path)
                            ? QStringLiteral("il file non si può leggere (%1)").arg(openError)
                            : QStringLiteral("il file non esiste");
        return result;
    }

    for (int head = 0; head < HeadItems; ++head) {
        if (reader.atEnd()) {
            result.reason = QStringLiteral("il file finisce prima delle sue %1 righe di "
                                           "intestazione")
                                .arg(HeadItems);
            return result;
        }
        reader.inputItem();
    }
    for (; result.filled < TextLines; ++result.filled) {
        if (reader.atEnd()) {
            result.reason = QStringLiteral("il file finisce dopo %1 righe di testo su %2")
                                .arg(result.filled)
                                .arg(TextLines);
            return result;
        }
        table[result.filled] = entryText(reader.lineInput());
    }
    result.complete = true;
    return result;
}

QString failureMessage(const LanguageLoad &result)
{
    return QStringLiteral("Impossibile caricare i testi dell'interfaccia dal file della lingua:\n"
                          "%1\n\nMotivo: %2.\n\nI testi mancanti resteranno vuoti. Scegli "
                          "un'altra lingua in Configura > Preferenze: varrà dal prossimo avvio.")
        .arg(result.path, result.reason);
}

QString loadAtStart(bool unattended)
{
    const LanguageLoad result = Global::CARICA_LINGUA();
    // Dates, weekday names and Qt's own dialog texts follow the chosen language, also when its
    // file could not be read.
    InterfaceLanguage::apply(InterfaceLanguage::localeOf(Global::Config.language));
    if (result.complete)
        return {};
    qCWarning(lcApp).noquote()
        << QStringLiteral("lingua: caricamento di \"%1\" interrotto: %2 (testi caricati: "
                          "%3 di %4)")
               .arg(result.path, result.reason)
               .arg(result.filled)
               .arg(TextLines);
    return unattended ? QString() : failureMessage(result);
}

QLocale interfaceLocale()
{
    if (Global::Config.language.startsWith(u"English", Qt::CaseInsensitive))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    return QLocale(QLocale::Italian, QLocale::Italy);
}

} // namespace Language

namespace Global {

LanguageLoad CARICA_LINGUA()
{
    if (Config.language.isEmpty()) {
        LanguageLoad result;
        result.path = AppPaths::path(u"\\languages\\");
        result.reason = QStringLiteral("nessun file di lingua è indicato nella configurazione");
        return result;
    }
    return Language::load(Language::filePath(Config.language), LANG);
}

} // namespace Global
