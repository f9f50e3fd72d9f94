/*
 * Keeps the version text compiled into the library, not into its callers.
 */
#include "transfercontrol/Fetchbay.h"

namespace Fetchbay {

QString libraryVersion()
{
    return QStringLiteral("1.0");
}

} // namespace Fetchbay
