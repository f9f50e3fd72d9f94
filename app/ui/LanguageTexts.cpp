/*
 * Walks a table of rows and puts each row's language entry on its target. apply finds the target
 * by object name, narrows it to a toolbar button when asked, and hands it to setText, which picks
 * the setter by the object's class. A false from setText, or no target, becomes a status error and
 * the loop goes on.
 */
#include "app/ui/LanguageTexts.h"

#include "platform/StatusSink.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace LanguageTexts {

namespace {

using P = Property;

bool setText(QObject *target, Property property, const QString &text)
{
    // An action is no QWidget, so it must be tried before the widget cast below.
    if (auto *action = qobject_cast<QAction *>(target)) {
        if (property == P::Caption)
            action->setText(text);
        else
            action->setToolTip(text);
        return true;
    }
    if (auto *menu = qobject_cast<QMenu *>(target)) {
        if (property == P::Caption)
            menu->setTitle(text);
        else
            menu->setToolTip(text);
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(target);
    if (!widget)
        return false;
    // Comes before the class tests, so a widget without a caption here, such as a line edit, still
    // takes a tooltip.
    if (property == P::ToolTip) {
        widget->setToolTip(text);
        return true;
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
        return true;
    }
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        box->setTitle(text);
        return true;
    }
    return false;
}

} // namespace

void apply(QWidget *window, std::span<const Row> rows)
{
    for (const Row &row : rows) {
        const QString name = row.control ? QString::fromLatin1(row.control) : QString();
        QObject *target = row.control ? window->findChild<QObject *>(name) : window;
        if (target && row.button > 0) {
            auto *toolbar = qobject_cast<QToolBar *>(target);
            // Position 1 reads index 0; value() gives nullptr past the end, which is reported
            // below.
            target = toolbar ? toolbar->actions().value(row.button - 1) : nullptr;
        }
        const QString &text = Global::lang(row.entry);
        // setText knows no window titles, so this case is handled here.
        if (!row.control && row.property == P::Caption) {
            window->setWindowTitle(text);
            continue;
        }
        if (!target || !setText(target, row.property, text)) {
            // The old runtime's "object variable not set".
            Status::error(1,
                          Status::errorText(91, QStringLiteral("Variabile oggetto o variabile "
                                                               "del blocco With non impostata")),
                          QStringLiteral("APPLICA_LINGUA %1 %2").arg(name).arg(row.button));
        }
    }
}

} // namespace LanguageTexts
