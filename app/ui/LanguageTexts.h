#pragma once

#include <span>

class QWidget;

/**
 * The main window's interface texts that come from the language table: which control, which of
 * its texts, which entry. Controls are found by object name under the window; a toolbar button
 * by its toolbar's name and its position (from 1, separators included).
 */
namespace LanguageTexts {

enum class Property { Caption, ToolTip };

struct Row
{
    const char *control;
    int button; ///< toolbar position from 1; 0 = the control itself
    Property property;
    int entry; ///< index into Global::LANG
};

/** The main window's rows, in the order they are applied. */
std::span<const Row> mainWindowRows();

/**
 * Puts Global::LANG's entries into the controls of `window` (APPLICA_LINGUA). A control that
 * cannot be found is reported in panel 1 of the status bar and the next row runs.
 */
void apply(QWidget *window, std::span<const Row> rows);

} // namespace LanguageTexts
