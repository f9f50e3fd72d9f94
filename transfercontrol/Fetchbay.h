#pragma once

#include "transfercontrol/FetchbayExport.h"

#include <QString>

/** The download control library shipped beside the program. */
namespace Fetchbay {

/** The library's version text, so a program can tell which library it loaded. */
FETCHBAY_EXPORT QString libraryVersion();

} // namespace Fetchbay
