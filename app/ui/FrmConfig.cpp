/*
 * Edits which channels are chosen and in what order. m_selection holds the working state and the
 * tree only displays it: the buttons change m_selection and showChoice rebuilds the tree, while
 * ticks and highlights travel the other way through the tree's signals. A row's index is the only
 * link between the two, so both must keep the same order. m_showing is set during a rebuild to
 * stop those signals from writing back. The changes go to m_selection.apply in Command3_Click,
 * reached from its button or from the question asked on closing.
 */
#include "app/ui/FrmConfig.h"

#include "app/Global.h"
#include "app/ui/LanguageTexts.h"
#include "app/ui/SmallWindow.h"
#include "app/ui/ThemeIcons.h"
#include "app/ui/TitleBand.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using P = LanguageTexts::Property;

// The first column holds the object names given in the constructor, so a control renamed there
// must be renamed here too. The first row names no control.
constexpr LanguageTexts::Row kTexts[] = {
    {nullptr, P::Caption, LangEntry::Preferences},
    {"LabTitoloBar(0)", P::Caption, LangEntry::ChannelsTitle},
    {"Frame1", P::Caption, LangEntry::ChannelsHeading},
    {"Label1", P::Caption, LangEntry::ChannelsAvailable},
    {"Label2", P::Caption, LangEntry::ChannelsMoveHint},
    {"Label7", P::Caption, LangEntry::ChannelsAllOrNoneHint},
    {"Label5", P::Caption, LangEntry::ChannelsCount},
    {"Command3", P::Caption, LangEntry::ChannelsApply},
    {"Command7", P::ToolTip, LangEntry::ChannelsUp},
    {"Command8", P::ToolTip, LangEntry::ChannelsDown},
    {"Command4", P::ToolTip, LangEntry::ChannelsNone},
    {"Command5", P::ToolTip, LangEntry::ChannelsAll},
};

using SmallWindow::control;

const QString kMarker = QStringLiteral("*");

QToolButton *pictureButton(QWidget *parent, const char *name, const char *picture,
                           const QString &toolTip)
{
    auto *button = control<QToolButton>(parent, name);
    button->setIcon(ThemeIcons::forKey(QLatin1StringView(picture)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

FrmConfig::FrmConfig()
    : FormWindow(Placement::OverMain)
{
    setObjectName(QStringLiteral("FrmConfig"));
    // Esc closes it as its close box does, asking about changes not applied.
    setClosesOnEscape(true);
    // The title, captions and tooltips written in the constructor are starting values; those
    // listed in kTexts are replaced when formActivate applies the table.
    setWindowTitle(QStringLiteral("Configurazione Orvanel"));

    const TitleBand band
        = TitleBand::create(this, QStringLiteral("Scelta dei palinsesti preferiti"));
    LabInizio = band.LabInizio;
    LabTitoloBar = band.LabTitoloBar;
    CmdClose = band.CmdClose;
    // These three names carry the "(0)" suffix, and kTexts looks for the title label under exactly
    // that name.
    LabInizio->setObjectName(QStringLiteral("LabInizio(0)"));
    LabTitoloBar->setObjectName(QStringLiteral("LabTitoloBar(0)"));
    CmdClose->setObjectName(QStringLiteral("CmdClose(0)"));
    CmdClose->setFixedSize(22, 18);
    LabInizio->setFixedHeight(24);
    auto *bandRow = new QHBoxLayout(LabInizio);
    bandRow->setContentsMargins(8, 0, 3, 0);
    bandRow->addWidget(LabTitoloBar, 1);
    bandRow->addWidget(CmdClose);

    Frame1 = new QGroupBox(QStringLiteral("Scegli i Tuoi Palinsesti"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    Label1 = control<QLabel>(Frame1, "Label1", QStringLiteral("Palinsesti Disponibili"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    TreeView1 = new QTreeWidget(Frame1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setMinimumSize(220, 300);

    Command7 = pictureButton(Frame1, "Command7", "su", QStringLiteral("Sposta in alto la TV"));
    Command8 = pictureButton(Frame1, "Command8", "giu", QStringLiteral("Sposta in basso la TV"));
    Command5 = pictureButton(Frame1, "Command5", "tutte", QStringLiteral("Selezionale Tutte"));
    Command4 = pictureButton(Frame1, "Command4", "nessuna", QStringLiteral("De-seleziona Tutte"));

    // The chosen channel's name and description, as the channel table writes them.
    Label3 = control<QLabel>(Frame1, "Label3", QString());
    Label3->setTextFormat(Qt::PlainText);
    Label3->setFont(bold);
    Image1 = control<QLabel>(Frame1, "Image1", QString());
    Image1->setFixedSize(120, 60);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label8 = control<QLabel>(Frame1, "Label8", QString());
    Label8->setTextFormat(Qt::PlainText);
    Label8->setWordWrap(true);
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label8->setMinimumWidth(200);
    Label2 = control<QLabel>(
        Frame1, "Label2",
        QStringLiteral("Seleziona una TV e usa le frecce per modificare il suo ordine"));
    Label2->setWordWrap(true);
    Label7 = control<QLabel>(
        Frame1, "Label7", QStringLiteral("Puoi anche selezionare tutte o nessuna come preferite"));
    Label7->setWordWrap(true);
    Label5 = control<QLabel>(Frame1, "Label5", QStringLiteral("Palinsesti Totali :"));
    Label6 = control<QLabel>(Frame1, "Label6", QStringLiteral("0"));

    Command3
        = control<QPushButton>(Frame1, "Command3", QStringLiteral("Applica le modifiche fatte"));

    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command7);
    buttons->addWidget(Command8);
    buttons->addSpacing(24);
    buttons->addWidget(Command5);
    buttons->addWidget(Command4);
    buttons->addStretch(1);

    auto *detail = new QVBoxLayout;
    detail->addWidget(Label3);
    detail->addWidget(Image1);
    detail->addWidget(Label8, 1);
    detail->addWidget(Label2);
    detail->addSpacing(6);
    detail->addWidget(Label7);

    auto *count = new QHBoxLayout;
    count->addWidget(Label5);
    count->addWidget(Label6);
    count->addStretch(1);

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(TreeView1, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addLayout(detail, 0, 2, 2, 1);
    grid->addLayout(count, 2, 0);
    grid->addWidget(Command3, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(LabInizio);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(Frame1);
    column->addLayout(body, 1);
    resize(600, 470);

    // The tree is represented by its viewport because that is the widget that receives the mouse
    // moves over the rows.
    SmallWindow::stopHoverDelayOnMoves(
        this, {this, Frame1, LabTitoloBar, LabInizio, TreeView1->viewport()});

    connect(CmdClose, &QPushButton::clicked, this, &FrmConfig::CmdClose_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmConfig::Command3_Click);
    connect(Command4, &QToolButton::clicked, this, &FrmConfig::Command4_Click);
    connect(Command5, &QToolButton::clicked, this, &FrmConfig::Command5_Click);
    connect(Command7, &QToolButton::clicked, this, &FrmConfig::Command7_Click);
    connect(Command8, &QToolButton::clicked, this, &FrmConfig::Command8_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        TreeView1_NodeClick(TreeView1->indexOfTopLevelItem(item));
    });
    // A rebuild changes the current item as well. Without the check, emptying the tree would
    // report no item, whose index is -1, and overwrite the selection that showChoice reads
    // afterwards to restore the highlight.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_showing)
            return;
        // The arrow keys move the selection as a click does, without counting as one.
        m_selection.select(TreeView1->indexOfTopLevelItem(item));
        showDetails(m_selection.selected());
    });
    // This signal is sent for any change to an item, not only for a tick, so the check state is
    // simply passed on each time. Changes made while showChoice fills the tree must not count as
    // the user's.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_showing)
            m_selection.setActive(TreeView1->indexOfTopLevelItem(item),
                                  item->checkState(0) == Qt::Checked);
    });
}

FrmConfig::~FrmConfig() = default;

void FrmConfig::formLoad()
{
    CARICA_LISTA_TV();
}

void FrmConfig::formActivate()
{
    // Done on each activation, so a language changed in the meantime shows when the user comes
    // back to the window.
    LanguageTexts::apply(this, kTexts);
    SmallWindow::stopHoverDelay();
}

// A failed load is reported in two steps, the error's text and then the marker. The tree is still
// rebuilt afterwards, from whatever m_selection then holds, so list and count agree with it in
// either case.
void FrmConfig::CARICA_LISTA_TV()
{
    DbError error;
    if (!m_selection.load(&error)) {
        Status::error(3, error.text(), QStringLiteral("FrmConfig.CARICA_LISTA_TV"));
        Status::error(3, kMarker, QStringLiteral("FrmConfig.CARICA_LISTA_TV"));
    }
    showChoice();
}

void FrmConfig::showChoice()
{
    // Must be set before clear() and stay set until the highlight is restored, since all the steps
    // between can send signals that the constructor's handlers would take for user input.
    m_showing = true;
    TreeView1->clear();
    for (const ChannelChoice &channel : m_selection.channels()) {
        // The item is in the tree from this moment, so the setters below already announce changes.
        // Until setCheckState has run the box reads as unchecked, and without m_showing a chosen
        // channel would be switched off in m_selection while its row is being built.
        auto *item = new QTreeWidgetItem(TreeView1, {channel.name});
        item->setData(0, Qt::UserRole, channel.name); // the node's key
        item->setIcon(0, ThemeIcons::forKey(channel.image));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, channel.active ? Qt::Checked : Qt::Unchecked);
    }
    // An index without a row, such as -1 for no selection, gives a null item, and the tree is left
    // without a highlight.
    if (QTreeWidgetItem *current = TreeView1->topLevelItem(m_selection.selected())) {
        TreeView1->setCurrentItem(current);
        TreeView1->scrollToItem(current);
    }
    Label6->setText(QString::number(m_selection.count()));
    m_showing = false;
    // The handler that normally shows the details was silenced during the rebuild, so they are
    // refreshed here; without a selected row this empties them.
    showDetails(m_selection.selected());
}

void FrmConfig::TreeView1_NodeClick(int index)
{
    QTreeWidgetItem *item = TreeView1->topLevelItem(index);
    if (!item)
        return;
    // A click on a channel's box highlights the channel as well: the arrows move the channel
    // the list shows highlighted, never another.
    const bool highlighted = TreeView1->currentItem() == item;
    TreeView1->setCurrentItem(item); // a new highlight shows its details
    m_selection.click(index);
    if (highlighted)
        showDetails(index);
}

// Name, picture and description are reset before the lookup, so an early return never leaves the
// previous channel's details beside a new name. The row's text is the key of the lookup. An error
// goes only to the log, as this runs on every move of the highlight and a message box would
// interrupt it.
void FrmConfig::showDetails(int index)
{
    const QTreeWidgetItem *item = TreeView1->topLevelItem(index);
    Label3->setText(item ? item->text(0) : QString());
    Image1->clear();
    Label8->clear();
    if (!item)
        return;
    DbError error;
    const std::optional<ChannelDetails> details = ChannelSelection::details(item->text(0), &error);
    if (error.isError())
        qCWarning(lcApp).noquote() << "FrmConfig.showDetails:" << error.text();
    if (!details)
        return;
    // A missing logo leaves the picture empty.
    const QPixmap logo(details->logoPath);
    if (!logo.isNull())
        Image1->setPixmap(
            logo.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Label8->setText(details->description);
}

void FrmConfig::Command5_Click()
{
    // Only m_selection is changed; the boxes follow because showChoice reads every state again.
    m_selection.setAllActive(true);
    showChoice();
}

void FrmConfig::Command4_Click()
{
    m_selection.setAllActive(false);
    showChoice();
}

void FrmConfig::Command7_Click()
{
    moved(m_selection.moveUp());
}

void FrmConfig::Command8_Click()
{
    moved(m_selection.moveDown());
}

// Common end of both arrow buttons. After a move the whole tree is rebuilt, and the highlight goes
// to the row that m_selection.selected() then names. At either end of the list the user is told
// why nothing moved; without a selection the button does nothing.
void FrmConfig::moved(ChannelSelection::Move result)
{
    switch (result) {
    case ChannelSelection::Move::Moved:
        showChoice();
        break;
    case ChannelSelection::Move::AlreadyFirst:
        msgBox(Global::lang(LangEntry::ChannelsAlreadyFirst));
        break;
    case ChannelSelection::Move::AlreadyLast:
        msgBox(Global::lang(LangEntry::ChannelsAlreadyLast));
        break;
    case ChannelSelection::Move::NoSelection:
        break;
    }
}

// Applies the working state and reports a failure in the status and in a box. It does not close
// the window: success and failure both end with the focus back in the tree, so the user can go on
// editing.
void FrmConfig::Command3_Click()
{
    const QString where = QStringLiteral("FrmConfig.Command3_Click");
    DbError error;
    if (!m_selection.apply(&error)) {
        Status::error(3, error.text(), where);
        Status::error(3, kMarker, where);
        // The status panel that takes the marker shows the date: say it where it is seen.
        msgBox(QStringLiteral("La scelta dei palinsesti non e' stata salvata:\n")
                   + error.description,
               MsgButtons::Ok, {}, MsgIcon::Exclamation);
    }
    activateWindow();
    TreeView1->setFocus();
}

void FrmConfig::CmdClose_Click()
{
    // Takes the same way out as Esc; the question about changes not applied is asked in
    // formUnload, not here.
    close();
}

// Runs once the close has been accepted, so the answer decides only whether the changes are
// applied, not whether the window goes. The test for changes comes first, which spares the user
// the question when there is nothing to apply.
void FrmConfig::formUnload()
{
    // Cancel closes without applying. The tree shows the table as it is: an apply announced
    // its change, and without one nothing changed.
    if (m_selection.isModified()
        && msgBox(Global::lang(LangEntry::ChannelsApplyQuestion), MsgButtons::OkCancel,
                  Global::lang(LangEntry::ChannelsNotApplied), MsgIcon::Question)
               == MsgAnswer::Ok)
        Command3_Click();
}
