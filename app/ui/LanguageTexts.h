#pragma once

#include "app/LangEntry.h"

#include <span>

class QWidget;

/**
 * A window's interface texts that come from the language table, as a table: which control, which
 * of its texts, which entry. Each window keeps its rows beside its code and applies them when it
 * takes its texts (at its load or at every activation).
 */
namespace LanguageTexts {

enum class Property { Caption, ToolTip };

struct Row
{
    /** Object name of the control under the window; nullptr names the window itself, whose
     *  caption is its title. */
    const char *control;
    Property property;
    LangEntry entry;
    /** A toolbar's button by its position from 1 (separators count); 0: the control itself. */
    int button = 0;
};

/**
 * Puts the entries into the controls of `window`: captions of labels, buttons, menus and actions,
 * any control's tooltip. A control that cannot be found is reported in panel 1 of the status bar
 * and the next row runs.
 */
void apply(QWidget *window, std::span<const Row> rows);

} // namespace LanguageTexts
