#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/**
 * Texts a window does not show whole: every label and button of `window` that the user can see
 * (shown, and inside the window) and whose text needs more room than it has, at the fonts and
 * scale the test runs with. Each as "objectName \"text\": needs WxH, has WxH". A label that
 * elides its text shows what fits: what it shows must fit.
 */
QStringList cutTexts(const QWidget *window);

/** The tooltip that the pointer resting on `widget` shows: where a cut text shows the rest. */
QString toolTipOf(QWidget *widget);
