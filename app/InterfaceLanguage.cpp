/*
 * Turns a language file's name into a locale and makes that locale the default, together with Qt's
 * own translations. The application object must exist before apply() runs, since it owns the
 * translator.
 */
#include "app/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace InterfaceLanguage {

QLocale localeOf(const QString &languageFile)
{
    const QString name = QFileInfo(languageFile).completeBaseName().trimmed();
    if (!name.isEmpty()) {
        for (int i = QLocale::C + 1; i <= QLocale::LastLanguage; ++i) {
            const auto language = QLocale::Language(i);
            const QLocale locale(language);
            if (locale.language() != language)
                continue; // no locale data for it
            // Both names are needed: Qt can give the native name of English as "American English",
            // which a file called "English" would miss.
            if (name.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0
                || name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0)
                return locale;
        }
    }
    return QLocale(QLocale::Italian, QLocale::Italy);
}

bool apply(const QLocale &locale)
{
    QLocale::setDefault(locale);
    // The application owns the translator; the pointer forgets it when the application goes.
    static QPointer<QTranslator> installed;
    // Deleting a translator also removes it from the application, so none from an earlier call
    // stays behind if the load below fails.
    delete installed.data();
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace InterfaceLanguage
