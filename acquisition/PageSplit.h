#pragma once

#include <QString>

/**
 * Rewrites a fetched page so that every piece of it that ends with a line feed becomes one line
 * ending with carriage return and line feed, which the page-script engine reads line by line.
 * Carriage returns inside a piece stay; bytes are copied as they are.
 */
namespace PageSplit {

/**
 * Appends two lines of two blanks (each ended by CR LF) to `source`, creating it when missing,
 * then writes `destination` anew: for every piece of the source up to a line feed, the piece
 * without the line feed followed by CR LF. Returns false, with the reason in `error`, when a
 * file cannot be read or written.
 */
bool splitLines(const QString &source, const QString &destination, QString *error = nullptr);

/** TempDir/html.txt to TempDir/html1.txt. Throws Vb::Error when a file cannot be written. */
void SPEZZA_RIGHE_PAGINA();
/** TempDir/FileWebB.txt to TempDir/FileWeb.txt. Throws Vb::Error when a file cannot be written. */
void SPEZZA_RIGHE_PAGINA_WEB();

} // namespace PageSplit
