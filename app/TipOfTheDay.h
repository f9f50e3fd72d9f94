#pragma once

#include <QString>
#include <QStringList>

/**
 * The tips of the day: the file TIPOFDAY.TXT in the program folder, one tip per line
 * (Windows-1252, a line ends at CR or CR LF; an empty line is a tip too), and the per-user
 * setting that decides whether the tip window opens at start.
 */
class TipOfTheDay
{
public:
    static constexpr char16_t FileName[] = u"TIPOFDAY.TXT";
    static constexpr char16_t SettingsSection[] = u"Options";
    static constexpr char16_t SettingsKey[] = u"Show Tips at Startup";

    /** Reads every line of `path` into Tips and picks one at random. False, with Tips as they
     *  were, when `path` is empty or names no file that can be read. */
    bool LoadTips(const QString &path);
    /** CurrentTip := a tip chosen at random (the same one may come again). */
    void PickRandomTip();

    const QStringList &tips() const { return Tips; }
    /** 1-based; 0 before the first pick. */
    int currentTip() const { return CurrentTip; }
    /** The tip numbered CurrentTip; empty when there is none. */
    QString currentText() const;

    /** TIPOFDAY.TXT in the program folder. */
    static QString programTipsFile();
    /** The text shown in place of a tip when the file cannot be read. */
    static QString notFoundText();

    /** The settings application: the program file's name without its extension. */
    static QString settingsApplication();
    /** "Show Tips at Startup" as a whole number: 1 when missing, 0 when it is not a number. */
    static int showAtStartup();
    static void setShowAtStartup(bool show);

private:
    QStringList Tips;
    int CurrentTip = 0;
};
