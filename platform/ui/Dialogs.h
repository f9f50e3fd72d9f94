#pragma once

/**
 * The modal message and input boxes of a program with windows. Until install() runs, messages and
 * questions go to stderr and get their safe answers.
 */
namespace Dialogs {

/** Makes the boxes the program's own message and input sinks (idempotent). */
void install();

} // namespace Dialogs
