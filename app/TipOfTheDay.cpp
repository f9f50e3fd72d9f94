/*
 * Loads a text file of tips, keeps one of them as the current tip, and stores whether tips show at
 * start. Loading replaces the list and then draws a number, which is turned into text only on
 * request. The setting is kept apart from the list, in the user settings under the program file's
 * name.
 */
#include "app/TipOfTheDay.h"

#include "platform/AppPaths.h"
#include "platform/Random.h"
#include "platform/UserSettings.h"
#include "platform/Vb.h"
#include "platform/VbTextReader.h"

#include <QCoreApplication>
#include <QFileInfo>

bool TipOfTheDay::LoadTips(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    VbTextReader reader;
    if (!reader.open(path))
        return false;
    QStringList tips;
    while (!reader.atEnd())
        tips << reader.lineInput();
    Tips = tips;
    PickRandomTip();
    return true;
}

void TipOfTheDay::PickRandomTip()
{
    // The old number stays when the list is empty; currentText() then finds it out of range.
    if (Tips.isEmpty())
        return;
    // Shifts a zero-based draw to a 1-based number: with 3 tips, a draw of 0 selects tip 1 and a
    // draw of 2 selects tip 3.
    CurrentTip = Random::below(int(Tips.size())) + 1;
}

QString TipOfTheDay::currentText() const
{
    // The range test covers both 0, before any pick, and a number left over from a longer list.
    return CurrentTip >= 1 && CurrentTip <= Tips.size() ? Tips[CurrentTip - 1] : QString();
}

QString TipOfTheDay::programTipsFile()
{
    return AppPaths::path(QStringLiteral("\\") + QString::fromUtf16(FileName));
}

QString TipOfTheDay::notFoundText()
{
    const QString name = QString::fromUtf16(FileName);
    return QStringLiteral("File ") + name + QStringLiteral(" non trovato.") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("Creare un file di testo chiamato ") + name
           + QStringLiteral(" utilizzando un editor di testo ed inserire un suggerimento per riga. ")
           + QStringLiteral("Salvare il file nella stessa directory dell'applicazione ");
}

QString TipOfTheDay::settingsApplication()
{
    // Only the last extension is dropped: "guide.v2.bin" gives "guide.v2".
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

int TipOfTheDay::showAtStartup()
{
    const QString value = UserSettings::get(settingsApplication(), QString::fromUtf16(SettingsSection),
                                            QString::fromUtf16(SettingsKey), QStringLiteral("1"));
    qint32 show = 0;
    return Vb::tryClng(value, &show) ? show : 0; // not a number: the tips stay off
}

void TipOfTheDay::setShowAtStartup(bool show)
{
    UserSettings::set(settingsApplication(), QString::fromUtf16(SettingsSection),
                      QString::fromUtf16(SettingsKey), show ? QStringLiteral("1") : QStringLiteral("0"));
}
