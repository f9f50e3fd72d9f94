#pragma once

#include <QString>

/**
 * The split of a fetched page into lines that the page reader takes one at a time. Kept apart so
 * the transfer layer's own fetchers can take it over; fetchers without a splitter of their own
 * call these.
 */
namespace ScriptPageSplit {

/**
 * Appends two lines of two blanks (CR LF) to `source`, creating it when missing, then writes
 * `destination` anew with one line, ended by CR LF, for every piece of the source that ends with
 * a line feed: the line feed is dropped, carriage returns stay. Throws Vb::Error when a file
 * cannot be written.
 */
void splitLines(const QString &source, const QString &destination);

/** TempDir/html.txt into TempDir/html1.txt. */
void SPEZZA_RIGHE_PAGINA();
/** TempDir/FileWebB.txt into TempDir/FileWeb.txt. */
void SPEZZA_RIGHE_PAGINA_WEB();

} // namespace ScriptPageSplit
