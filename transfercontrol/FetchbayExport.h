/*
 * Exports marked symbols while FETCHBAY_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(FETCHBAY_LIBRARY)
#define FETCHBAY_EXPORT Q_DECL_EXPORT
#else
#define FETCHBAY_EXPORT Q_DECL_IMPORT
#endif
