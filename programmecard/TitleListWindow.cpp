/*
 * Builds the window shared by the title lists and keeps its list, selection and entry field in
 * step with the table. formLoad() fills the list through CARICA_LISTA(); a click reads the row
 * again and goes through select(), and a deletion ends in another reload. The state is m_selected
 * and m_newPending, which exclude each other: select(), clearSelection() and startNewEntry() set
 * them together. Whatever changes them for the user ends in updateCommands(), where the derived
 * window adjusts its buttons.
 */
#include "programmecard/TitleListWindow.h"

#include "app/DatabaseCheck.h"
#include "app/DatabaseRefusals.h"
#include "app/Global.h"
#include "app/LangEntry.h"
#include "app/Views.h"
#include "app/ui/SmallWindow.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/ui/ActivationFilter.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr int kRowRole = Qt::UserRole;

} // namespace

// Only builds the widgets. Loading waits for formLoad(), because CARICA_LISTA() calls
// updateCommands(), which is pure virtual here and has no implementation until the derived object
// exists.
TitleListWindow::TitleListWindow(DbFile file, const QString &name, const QString &caption,
                                 const QString &heading, const QPixmap &decoration)
    : FormWindow(Placement::OverMain)
    , m_list(file)
{
    setObjectName(name);
    setWindowTitle(caption);
    // Esc closes it: what it lists is stored as soon as it changes.
    setClosesOnEscape(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_body = new QHBoxLayout;
    m_body->setContentsMargins(10, 10, 10, 8);
    m_body->setSpacing(12);
    outer->addLayout(m_body, 1);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    m_body->addLayout(column);

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(decoration);
    Image1->setFixedSize(decoration.size());
    headingRow->addWidget(Image1);
    Label1 = new QLabel(heading, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    headingRow->addWidget(Label1, 1);
    column->addLayout(headingRow);

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setMinimumWidth(230);
    column->addWidget(ListView1, 1);
    // Setting the current item from code does not emit itemClicked, so reloadKeepingSelection()
    // has to call select() itself.
    connect(ListView1, &QListWidget::itemClicked, this, [this] { ListView1_Click(); });

    m_editor = new QVBoxLayout;
    m_editor->setSpacing(6);
    column->addLayout(m_editor);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    m_editor->addWidget(Text1);

    // Created here but put in no layout: the derived window places it in editorColumn() where it
    // wants it.
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Elimina"));
    connect(Command2, &QPushButton::clicked, this, &TitleListWindow::Command2_Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *panel1 = new QLabel(StatusBar1);
    panel1->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(panel1, 1);
    outer->addWidget(StatusBar1);

    stopsHoverDelay(this);
    // The viewport, not the list widget, receives the pointer's moves over the entries, so it
    // needs the filter as well.
    stopsHoverDelay(ListView1->viewport());
}

TitleListWindow::~TitleListWindow() = default;

QPushButton *TitleListWindow::button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void TitleListWindow::stopsHoverDelay(QWidget *widget)
{
    // Without tracking, Qt sends move events only while a mouse button is held down.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

void TitleListWindow::formLoad()
{
    CARICA_LISTA();
    if (auto *panel1 = StatusBar1->findChild<QLabel *>(QStringLiteral("Panel1")))
        panel1->setText(QLocale(QLocale::Italian).toString(Clock::today(), QLocale::ShortFormat));
}

void TitleListWindow::formActivate()
{
    if (NoticeView *notice = Views::notice())
        notice->acknowledgeNotice();
}

void TitleListWindow::showInFront()
{
    ActivationFilter::showInFront(this);
}

void TitleListWindow::CARICA_LISTA()
{
    // The selection goes first, since its row may no longer exist after the reload;
    // updateCommands() waits until the new list is in place.
    clearSelection();
    ListView1->clear();
    DbError error;
    if (!m_list.load(&m_entries, &error)) {
        qCWarning(lcProgrammeCard).noquote()
            << objectName() + QStringLiteral(".CARICA_LISTA:") << error.text();
        // Once, not again at every reload and command while the table stays unreadable; and not
        // at all for a file that the start or its refusal has named already.
        const QString path = Database::path(m_list.file());
        if (m_available && !DatabaseRefusals::refusal(path) && !DatabaseCheck::toldAtStart(path))
            msgBox(error.isStorageFailure() ? DatabaseCheck::message({{path, error}})
                                            : error.causeText(path),
                   MsgButtons::Ok, {}, MsgIcon::Critical);
        // Set only after the test above, which needs the previous load's outcome. It starts as
        // true, so of the loads failed, failed, good, failed, only the first and the last can
        // bring up the message.
        m_available = false;
    } else {
        m_available = true;
    }
    // After a failed load m_entries is empty, so the list stays empty too.
    for (const TitleEntry &entry : m_entries) {
        auto *item = new QListWidgetItem(entry.titolo, ListView1);
        item->setData(kRowRole, entry.rowid);
    }
    updateCommands();
}

void TitleListWindow::reloadKeepingSelection()
{
    // Copied because CARICA_LISTA() resets m_selected.
    const std::optional<qint64> selected = m_selected;
    CARICA_LISTA();
    if (!selected)
        return;
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem *item = ListView1->item(i);
        // Matched by row and not by text or position, as either may have changed. When no item has
        // the row, the selection stays dropped.
        if (item->data(kRowRole).toLongLong() == *selected) {
            ListView1->setCurrentItem(item);
            select(*selected, item->text());
            return;
        }
    }
}

void TitleListWindow::ListView1_Click()
{
    const QListWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    const qint64 rowid = item->data(kRowRole).toLongLong();
    DbError error;
    // Read from the table again, since the item's text dates from the last reload.
    const auto text = m_list.text(rowid, &error);
    if (!text) {
        // Deleted meanwhile (or unreadable): the list shows what the table now holds.
        if (error.isError())
            qCWarning(lcProgrammeCard).noquote()
                << objectName() + QStringLiteral(".ListView1_Click:") << error.text();
        else
            CARICA_LISTA();
        return;
    }
    select(rowid, *text);
}

void TitleListWindow::select(qint64 rowid, const QString &text)
{
    m_newPending = false;
    m_selected = rowid;
    Text1->setText(text);
    Text1->show();
    updateCommands();
}

void TitleListWindow::clearSelection()
{
    m_selected.reset();
    m_newPending = false;
    Text1->clear();
    Text1->hide();
}

void TitleListWindow::startNewEntry()
{
    clearSelection();
    // Removes the highlight in the list; the window's own clearSelection() above only resets the
    // state and the entry field.
    ListView1->clearSelection();
    // Must come after clearSelection(), which sets it to false.
    m_newPending = true;
    Text1->show();
    Text1->setFocus();
    updateCommands();
}

void TitleListWindow::Command2_Click()
{
    if (!m_selected)
        return;
    // Taken before the question, so the row deleted is the one asked about even if a reload resets
    // m_selected while the box is open.
    const qint64 rowid = *m_selected;
    if (msgBox(Global::lang(LangEntry::DeleteEntryQuestion), MsgButtons::OkCancel, Text1->text(), MsgIcon::Question)
        != MsgAnswer::Ok)
        return;
    DbError error;
    if (!m_list.remove(rowid, &error))
        Status::error(3, QStringLiteral("*"),
                      objectName() + QStringLiteral(".Command2_Click: ") + error.text());
    // Done after a failed deletion as well, so the list shows what the table really holds.
    CARICA_LISTA();
}

bool TitleListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        SmallWindow::stopHoverDelay();
    return QWidget::eventFilter(watched, event);
}
