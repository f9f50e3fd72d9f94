#include "WholeTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

namespace {

QString describe(const QWidget *widget, const QString &text, QSize needed, QSize has)
{
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(widget->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(has.width())
        .arg(has.height());
}

/** Whether the user can see the widget: shown, with room, and at least partly in the window. */
bool seen(const QWidget *widget, const QWidget *window)
{
    if (!widget->isVisibleTo(window) || widget->width() <= 0 || widget->height() <= 0)
        return false;
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->rect().intersects(inWindow);
}

/** The room a label's text needs: the size hint for the width it has when it wraps. */
QSize labelNeeds(const QLabel *label)
{
    if (!label->wordWrap())
        return label->sizeHint();
    // The longest word sets the width; the lines at the label's width set the height.
    return {label->minimumSizeHint().width(), label->heightForWidth(label->width())};
}

} // namespace

QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!seen(label, window) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const QSize needed = labelNeeds(label);
        // A line may lose at most a pixel of its spacing, never a glyph.
        const int lineHeight = label->fontMetrics().height();
        const bool tooNarrow = needed.width() > label->width();
        const bool tooLow = label->wordWrap() ? needed.height() > label->height()
                                              : lineHeight > label->contentsRect().height() + 1;
        if (tooNarrow || tooLow)
            cut << describe(label, label->text(), needed, label->size());
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!seen(button, window) || button->text().isEmpty())
            continue;
        // A tool button showing its icon alone shows no text to cut.
        const auto *tool = qobject_cast<const QToolButton *>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            continue;
        // The text and the icon beside it; a push button's size hint also asks for the style's
        // minimum width, which a small button ("X") does without.
        QString text = button->text();
        text.remove(u'&');
        const QFontMetrics metrics = button->fontMetrics();
        int width = metrics.horizontalAdvance(text);
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        if (!qobject_cast<const QPushButton *>(button))
            width = std::max(width, button->sizeHint().width());
        const QSize needed(width, metrics.height());
        if (needed.width() > button->width() || needed.height() > button->height() + 1)
            cut << describe(button, button->text(), needed, button->size());
    }
    return cut;
}

QString toolTipOf(QWidget *widget)
{
    QToolTip::hideText();
    const QPoint at(4, 4);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &help);
    return QToolTip::text();
}
