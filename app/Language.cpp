/*
 * Fills the interface's text table from the configured language file at start.
 * Global::CARICA_LINGUA() loads that file into Global::LANG; loadAtStart() then fills empty
 * entries from the default language, settles Global::LanguageInUse and applies the matching
 * locale. The order matters, since the language in use depends on what both files gave, and the
 * failure message takes its menu names from the finished table.
 */
#include "app/Language.h"

#include "app/ConfigStore.h"
#include "app/InterfaceLanguage.h"
#include "app/LangEntry.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "platform/VbTextReader.h"

#include <QFileInfo>

#include <algorithm>

namespace Language {

QString filePath(const QString &language)
{
    return AppPaths::path(QStringLiteral("\\languages\\") + language);
}

// A line no longer than the prefix gives an empty text, which loadAtStart() treats as a gap.
QString entryText(const QString &line)
{
    return line.mid(PrefixLength, MaxTextLength);
}

// A load that stops early keeps the entries read so far and leaves the rest of the table as it
// was. `complete` is set only at the end; every earlier return gives a reason instead.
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
    // `filled` is also the table index, so it counts lines read, blank texts included: a complete
    // file can still leave entries empty.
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

namespace {

/** A menu caption as the interface shows it: without the mark of its access key. */
QString shownCaption(LangEntry entry)
{
    QString caption = Global::lang(entry);
    return caption.remove(u'&').trimmed();
}

/** Fills the entries of the table that are still empty with the default language's texts.
 *  Returns the default file's load and, in `taken`, how many entries it gave. */
LanguageLoad fillFromDefault(int *taken)
{
    // The default file goes into a table of its own, so texts the chosen file gave are not
    // overwritten. A default file that breaks off still gives the entries it had.
    Table base;
    LanguageLoad result = load(filePath(ConfigStore::DefaultLanguage), base);
    *taken = 0;
    for (int n = 0; n < TextLines; ++n) {
        if (Global::LANG[n].isEmpty() && !base[n].isEmpty()) {
            Global::LANG[n] = base[n];
            ++*taken;
        }
    }
    return result;
}

} // namespace

QString failureMessage(const LanguageLoad &chosen, const std::optional<LanguageLoad> &fallback)
{
    QString text = QStringLiteral("Impossibile caricare i testi dell'interfaccia dal file della "
                                  "lingua:\n%1\n\nMotivo: %2.")
                       .arg(chosen.path, chosen.reason);
    // loadAtStart() passes no fallback when the chosen file is the default one or when the table
    // has no gaps.
    if (fallback && fallback->filled > 0) {
        text += chosen.filled == 0
                    ? QStringLiteral("\n\nL'interfaccia usa i testi italiani del file %1.")
                          .arg(fallback->path)
                    : QStringLiteral("\n\nI testi che mancano sono quelli italiani del file %1.")
                          .arg(fallback->path);
    } else {
        text += QStringLiteral("\n\nI testi mancanti resteranno vuoti.");
        if (fallback)
            text += QStringLiteral(" Non si può usare nemmeno il file %1: %2.")
                        .arg(fallback->path, fallback->reason);
    }
    // Named as the menus show them now, which may be in the chosen language.
    const QString menu = shownCaption(LangEntry::MenuConfigure);
    const QString item = shownCaption(LangEntry::Preferences);
    // Without both captions the way to the preferences cannot be named, so the text tells how to
    // restore the files instead.
    if (!menu.isEmpty() && !item.isEmpty())
        text += QStringLiteral("\n\nScegli un'altra lingua in %1 > %2: varrà dal prossimo avvio.")
                    .arg(menu, item);
    else
        text += QStringLiteral("\n\nRimetti i file della cartella \"languages\" (li trovi in "
                               "un'installazione nuova, fatta con \"cmake --install\") e riavvia "
                               "Orvanel.");
    return text;
}

QString loadAtStart(bool unattended)
{
    const LanguageLoad chosen = Global::CARICA_LINGUA();
    // An entry the chosen file leaves empty would leave its menu, button or message without a
    // text: it takes the default language's. Only the chosen file's own texts count as
    // "filled", so a file that gave none leaves the interface wholly in the default language.
    std::optional<LanguageLoad> fallback;
    int taken = 0;
    // When the chosen language is the default one, loading the same file again would have nothing
    // to add.
    const bool isDefault
        = Global::Config.language.compare(ConfigStore::DefaultLanguage, Qt::CaseInsensitive) == 0;
    const bool hasGaps = std::any_of(Global::LANG.cbegin(), Global::LANG.cbegin() + TextLines,
                                     [](const QString &text) { return text.isEmpty(); });
    if (!isDefault && hasGaps)
        fallback = fillFromDefault(&taken);
    // If the chosen file cannot be opened and the default gives 100 texts, the default language is
    // in use. If the chosen file stops after 40 lines, the configured language stays in use and
    // only its gaps take default texts.
    Global::LanguageInUse
        = chosen.filled == 0 && taken > 0 ? ConfigStore::DefaultLanguage : Global::Config.language;
    // Dates, weekday names and Qt's own dialog texts follow the language the interface shows.
    InterfaceLanguage::apply(InterfaceLanguage::localeOf(Global::LanguageInUse));
    if (chosen.complete) {
        // `taken` rises above 0 only in fillFromDefault(), so `fallback` holds a value here.
        if (taken > 0)
            qCInfo(lcApp).noquote()
                << QStringLiteral("lingua: %1 testi vuoti in \"%2\" presi da \"%3\"")
                       .arg(taken)
                       .arg(chosen.path, fallback->path);
        return {};
    }
    QString warning = QStringLiteral("lingua: caricamento di \"%1\" interrotto: %2 (testi "
                                     "caricati: %3 di %4)")
                          .arg(chosen.path, chosen.reason)
                          .arg(chosen.filled)
                          .arg(TextLines);
    if (fallback)
        warning += taken > 0
                       ? QStringLiteral("; %1 testi presi da \"%2\"").arg(taken).arg(fallback->path)
                       : QStringLiteral("; nessun testo da \"%1\": %2")
                             .arg(fallback->path, fallback->reason);
    qCWarning(lcApp).noquote() << warning;
    // An unattended start leaves the reason only in the log; its empty result is the same as after
    // a complete load.
    return unattended ? QString() : failureMessage(chosen, fallback);
}

// Before loadAtStart() has set the language in use, the configured one decides. Unlike
// InterfaceLanguage::localeOf(), this only tells names that start with "English" from the rest; an
// empty name counts as Italian.
QLocale interfaceLocale()
{
    const QString &file
        = Global::LanguageInUse.isEmpty() ? Global::Config.language : Global::LanguageInUse;
    if (file.startsWith(u"English", Qt::CaseInsensitive))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    return QLocale(QLocale::Italian, QLocale::Italy);
}

} // namespace Language

namespace Global {

LanguageLoad CARICA_LINGUA()
{
    // An empty name would make the path that of the folder itself, so it is reported without
    // trying to open anything.
    if (Config.language.isEmpty()) {
        LanguageLoad result;
        result.path = AppPaths::path(u"\\languages\\");
        result.reason = QStringLiteral("nessun file di lingua è indicato nella configurazione");
        return result;
    }
    return Language::load(Language::filePath(Config.language), LANG);
}

} // namespace Global
