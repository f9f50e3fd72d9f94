#pragma once

#include <QString>

/** What the main window's two source files share. */
namespace FrmMainParts {

/** The object name of a member of a control array: "LabDATA(2)". */
inline QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

} // namespace FrmMainParts
