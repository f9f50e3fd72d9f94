#pragma once

#include "platform/StatusSink.h"

#include <QString>

#include <exception>
#include <utility>

/** What the main window's source files share. */
namespace FrmMainParts {

/** The object name of a member of a control array: "LabDATA(2)". */
inline QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

/** Runs one step; a failure is only logged, and the caller goes on. Returns the failure's text,
 *  empty when the step worked. */
template<typename F> QString quietly(const QString &where, F &&step)
{
    try {
        step();
        return {};
    } catch (const std::exception &e) {
        return where + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return where;
    }
}

/** Runs one step; a failure leaves `marker` in `panel` and the caller goes on. */
template<typename F> void guarded(int panel, const QString &marker, const QString &where, F &&step)
{
    const QString failure = quietly(where, std::forward<F>(step));
    if (!failure.isEmpty())
        Status::error(panel, marker, failure);
}

} // namespace FrmMainParts
