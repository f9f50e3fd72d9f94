#include "mainwindow/LanguageTexts.h"

#include "app/Global.h"
#include "platform/StatusSink.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace LanguageTexts {

namespace {

using P = Property;

constexpr Row kMainWindow[] = {
    {"m_menuv(0)", 0, P::Caption, 10},
    {"m_menuv(1)", 0, P::Caption, 16},
    {"m_menuv(2)", 0, P::Caption, 17},
    {"m_menuv(3)", 0, P::Caption, 18},
    {"m_menuv(4)", 0, P::Caption, 19},
    {"m_menuv(5)", 0, P::Caption, 20},
    {"m_menuv(6)", 0, P::Caption, 21},
    {"m_menuv(7)", 0, P::Caption, 22},
    {"ImgIcone(0)", 0, P::ToolTip, 5},
    {"ImgIcone(2)", 0, P::ToolTip, 6},
    {"ImgIcone(3)", 0, P::ToolTip, 7},
    {"ImgIcone(1)", 0, P::ToolTip, 8},
    {"ImgIcone(4)", 0, P::ToolTip, 9},
    {"LabIcone(0)", 0, P::ToolTip, 5},
    {"LabIcone(2)", 0, P::ToolTip, 6},
    {"LabIcone(3)", 0, P::ToolTip, 7},
    {"LabIcone(1)", 0, P::ToolTip, 8},
    {"LabIcone(4)", 0, P::ToolTip, 9},
    {"LabTitoloBar(3)", 0, P::Caption, 10},
    {"LabTitoloBar(1)", 0, P::Caption, 13},
    {"LabTitoloBar(2)", 0, P::Caption, 14},
    {"Toolbar1", 1, P::Caption, 11},
    {"Toolbar2", 3, P::Caption, 23},
    {"Toolbar2", 4, P::Caption, 24},
    {"Toolbar2", 5, P::Caption, 25},
    {"Toolbar2", 7, P::Caption, 26},
    {"Toolbar2", 11, P::Caption, 27},
    {"Toolbar2", 3, P::ToolTip, 32},
    {"Toolbar2", 4, P::ToolTip, 33},
    {"Toolbar2", 5, P::ToolTip, 34},
    {"Toolbar2", 7, P::ToolTip, 35},
    {"Toolbar2", 11, P::ToolTip, 36},
    {"Toolbar3", 4, P::Caption, 28},
    {"Toolbar3", 6, P::Caption, 29},
    {"Toolbar3", 7, P::Caption, 30},
    {"Toolbar3", 9, P::Caption, 31},
    {"Toolbar3", 4, P::ToolTip, 37},
    {"Toolbar3", 6, P::ToolTip, 38},
    {"Toolbar3", 7, P::ToolTip, 39},
    {"Toolbar3", 9, P::ToolTip, 40},
    {"m_File", 0, P::Caption, 41},
    {"m_Visualizza", 0, P::Caption, 42},
    {"m_Schede", 0, P::Caption, 43},
    {"m_config1", 0, P::Caption, 44},
    {"m_help", 0, P::Caption, 45},
    {"m_vecchi", 0, P::Caption, 46},
    {"m_puliscidb", 0, P::Caption, 47},
    {"m_elaboradati", 0, P::Caption, 48},
    {"m_exit", 0, P::Caption, 49},
    {"m_menu_visu(0)", 0, P::Caption, 12},
    {"m_menu_visu(1)", 0, P::Caption, 14},
    {"m_menu1(0)", 0, P::Caption, 50},
    {"m_menu1(1)", 0, P::Caption, 51},
    {"m_menu1(2)", 0, P::Caption, 52},
    {"m_schedahighlights", 0, P::Caption, 53},
    {"m_report", 0, P::Caption, 54},
    {"m_config2(0)", 0, P::Caption, 55},
    {"m_config2(1)", 0, P::Caption, 56},
    {"m_config2(2)", 0, P::Caption, 70},
    {"m_help1(1)", 0, P::Caption, 57},
    {"m_help1(2)", 0, P::Caption, 58},
    {"m_help1(4)", 0, P::Caption, 59},
    {"m_help1(5)", 0, P::Caption, 60},
    {"m_help1(7)", 0, P::Caption, 61},
    {"m_help1(13)", 0, P::Caption, 63},
    {"m_contact(0)", 0, P::Caption, 65},
    {"m_contact(1)", 0, P::Caption, 66},
    {"m_contact(2)", 0, P::Caption, 67},
    {"m_contact(3)", 0, P::Caption, 68},
    {"m_contact(4)", 0, P::Caption, 69},
};

bool setText(QObject *target, Property property, const QString &text)
{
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
    return false;
}

} // namespace

std::span<const Row> mainWindowRows()
{
    return kMainWindow;
}

void apply(QWidget *window, std::span<const Row> rows)
{
    for (const Row &row : rows) {
        const QString name = QString::fromLatin1(row.control);
        QObject *target = window->findChild<QObject *>(name);
        if (target && row.button > 0) {
            auto *toolbar = qobject_cast<QToolBar *>(target);
            target = toolbar ? toolbar->actions().value(row.button - 1) : nullptr;
        }
        const QString text = row.entry >= 0 && row.entry < Global::LangEntries
                                 ? Global::LANG[size_t(row.entry)]
                                 : QString();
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
