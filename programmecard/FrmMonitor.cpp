/*
 * Shows a list of watched texts with an editor and, beside it, a tree of the programmes found for
 * them. The base window supplies the list, the entry field and the delete button; this class adds
 * the other buttons, the tree and the search. search hands the watched texts and a start date to
 * WatchListSearch, and fillTree turns the result into nodes. A programme's node carries its key,
 * which a click reads back to open the card. m_searched records that a search has run, and from
 * then on changed listings run it again.
 */
#include "programmecard/FrmMonitor.h"

#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/ShownText.h"
#include "app/Views.h"
#include "app/ui/LanguageTexts.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "programmecard/CardArt.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using P = LanguageTexts::Property;

constexpr LanguageTexts::Row kTexts[] = {
    {"Label1", P::Caption, LangEntry::WatchListTitle},
    {"Command1", P::Caption, LangEntry::WatchListNew},
    {"Command4", P::Caption, LangEntry::WatchListSave},
    {"Command2", P::Caption, LangEntry::WatchListDelete},
    {"Command3", P::Caption, LangEntry::WatchListSearch},
};

// The role under which fillTree stores a programme's key and programmeOf reads it; both use column
// 0.
constexpr int kKeyRole = Qt::UserRole;

// The new item is appended to its parent, which owns it, so clearing the tree deletes it.
QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &text, const QString &picture)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setIcon(0, CardArt::tree(picture));
    return item;
}

} // namespace

FrmMonitor::FrmMonitor()
    : TitleListWindow(DbFile::Monitor, QStringLiteral("FrmMonitor"),
                      QStringLiteral("Monitor Programmi Televisivi"),
                      QStringLiteral("Lista Programmi Da Monitorare"), CardArt::watchList())
{
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Nuovo"));
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Salva"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("Ricerca Ora"));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(Command1);
    row->addWidget(Command4);
    row->addWidget(Command2);
    editorColumn()->addLayout(row);
    editorColumn()->addSpacing(4);
    editorColumn()->addWidget(Command3);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setMinimumWidth(340);
    // The column takes the width of its contents and is not stretched to the view, so a long title
    // can be reached by scrolling sideways.
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    bodyRow()->addWidget(TreeView1, 1);
    // The viewport is passed because the mouse events over a tree's rows arrive there and not at
    // the tree widget itself.
    stopsHoverDelay(TreeView1->viewport());

    connect(Command1, &QPushButton::clicked, this, &FrmMonitor::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmMonitor::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmMonitor::Command3_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &FrmMonitor::Command4_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { TreeView1_NodeClick(item); });

    resize(720, 460);

    // Before the first search there are no results to refresh, and a change that leaves the
    // listings alone, such as a mark, does not affect the tree. The search starts from the date
    // current at that moment, which may differ from that of the earlier one.
    new ListingsFollower(this, [this](ListingsFollower::Changes changes) {
        if (m_searched && (changes & ListingsFollower::Change::Listings))
            search();
        return true;
    });
}

void FrmMonitor::formLoad()
{
    resetTree();
    TitleListWindow::formLoad();
}

void FrmMonitor::formActivate()
{
    LanguageTexts::apply(this, kTexts);
    TitleListWindow::formActivate();
}

// Saving needs a target, either a new entry begun with Command1 or a selected row; deleting needs
// a selected row. Without the table all three are off.
void FrmMonitor::updateCommands()
{
    Command1->setEnabled(tableAvailable());
    Command4->setEnabled(tableAvailable() && (newPending() || selectedRow()));
    Command2->setEnabled(tableAvailable() && selectedRow().has_value());
}

void FrmMonitor::Command1_Click()
{
    if (tableAvailable())
        startNewEntry();
}

void FrmMonitor::Command4_Click()
{
    const std::optional<qint64> row = selectedRow();
    // Return in the entry field also leads here, whatever the state of the button, so the
    // condition is tested again.
    if (!newPending() && !row)
        return;
    const QString text = Text1->text();
    if (!TitleList::acceptable(text)) {
        // Nothing is stored and the entry stays open for a text.
        msgBox(QStringLiteral("Scrivi una parola o un titolo da monitorare."), MsgButtons::Ok,
               windowTitle(), MsgIcon::Exclamation);
        Text1->setFocus();
        return;
    }
    DbError error;
    // A selected row decides: its text is changed, and only without one is a new entry added.
    const bool stored = row ? list().change(*row, text, &error) : list().add(text, nullptr, &error);
    if (!stored)
        Status::error(1, QStringLiteral("^"),
                      QStringLiteral("FrmMonitor.Command4_Click: ") + error.text());
    // Runs after a failed store as well, which is reported above but does not end the method
    // early.
    CARICA_LISTA();
}

// Clearing deletes every node, so a node pointer kept from before this call must not be used
// afterwards.
QTreeWidgetItem *FrmMonitor::resetTree()
{
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, {Global::lang(LangEntry::WatchListFound)});
    root->setIcon(0, CardArt::tree(QStringLiteral("root2")));
    root->setExpanded(true);
    return root;
}

void FrmMonitor::Command3_Click()
{
    search();
}

bool FrmMonitor::search()
{
    QStringList watched;
    for (const TitleEntry &entry : entries())
        watched << entry.titolo;
    // The main window's date view may not exist; the search then starts from today.
    const DateView *date = Views::date();
    const QDate from = date ? date->currentDate() : Clock::today();
    DbError error;
    const WatchListSearch::Result result = WatchListSearch::run(watched, from, &error);
    // An error is reported but does not stop the method: the tree is rebuilt from whatever the
    // result holds, and later listings changes search again.
    if (error.isError())
        Status::error(3, error.text(), QStringLiteral("FrmMonitor.Command3_Click"));
    fillTree(result);
    m_searched = true;
    return result.found();
}

// Builds one level per loop, for example "Rex", its day, the channel, then "21:05-Rex". Only the
// last level gets a key, which is how programmeOf tells programmes from the nodes above them. A
// watched text without days becomes a node without children.
void FrmMonitor::fillTree(const WatchListSearch::Result &result)
{
    QTreeWidgetItem *root = resetTree();
    for (const WatchListSearch::Watched &watched : result.watched) {
        QTreeWidgetItem *text = node(root, watched.text, QStringLiteral("vhs"));
        for (const WatchListSearch::Day &day : watched.days) {
            QTreeWidgetItem *dayNode = node(text, day.text(), QStringLiteral("calendario"));
            for (const WatchListSearch::Channel &channel : day.channels) {
                QTreeWidgetItem *channelNode
                    = node(dayNode, ShownText::of(channel.name), QStringLiteral("testo"));
                for (const WatchListSearch::Programme &programme : channel.programmes) {
                    QTreeWidgetItem *item
                        = node(channelNode, programme.text(), QStringLiteral("tempo1"));
                    item->setData(0, kKeyRole, QVariant::fromValue(programme.key));
                }
            }
        }
    }
}

std::optional<ProgrammeKey> FrmMonitor::programmeOf(const QTreeWidgetItem *node)
{
    // A null node, the root and the nodes between give an invalid QVariant, which cannot be
    // converted to a key.
    const QVariant key = node ? node->data(0, kKeyRole) : QVariant();
    if (!key.canConvert<ProgrammeKey>())
        return std::nullopt;
    return key.value<ProgrammeKey>();
}

void FrmMonitor::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    const auto key = programmeOf(node);
    if (!key)
        return;
    // Without a programme card view the click does nothing.
    if (ProgrammeCardView *card = Views::programmeCard())
        card->showCard(*key);
}
