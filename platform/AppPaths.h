#pragma once

#include <QString>
#include <QStringList>

/**
 * The program folder and the files under it.
 *
 * Relative paths are written as the rest of the program spells them, with backslashes and any
 * letter case ("\database\Orvanel.cfg", "\Loghitv\1.gif", "\tempdir\html.txt"). path() turns them
 * into real paths: each part is matched against what is on disk without regard to case, and the
 * known folders get one canonical spelling when they do not exist yet, so every spelling of a
 * folder lands in the same place.
 */
class AppPaths
{
public:
    /** The folder of the running executable, unless a test or the command line set another. */
    static QString programFolder();
    static void setProgramFolder(const QString &folder);

    /** `programFolder()` joined with a relative path in the program's own spelling. */
    static QString path(QStringView relative);

    /** A file or folder of `directory` whose name equals `name` without regard to case;
     *  empty when there is none. An exact match wins. */
    static QString findCaseInsensitive(const QString &directory, const QString &name);

    /** The canonical spelling of a known program folder name ("tempdir" -> "TempDir"), or the
     *  name unchanged when it is not one of them. */
    static QString canonicalFolderName(const QString &name);

    /** The folders a complete program folder holds (relative, canonical spelling). */
    static const QStringList &programFolders();

    /** Creates every folder of programFolders() under `root`. */
    static bool createProgramFolders(const QString &root, QString *error = nullptr);
};
