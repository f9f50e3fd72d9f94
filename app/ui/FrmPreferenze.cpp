/*
 * Builds the preferences window and binds its controls to Global::Config. The constructor creates
 * and connects the widgets; formLoad then fills the lists and shows the stored values, during
 * which the change handlers already run and write back what they are given. Switches, grid days,
 * language and catalogue reach the configuration as they change, while the four proxy fields wait
 * for Command2_Click, which copies them, saves and closes; Escape goes through it too.
 * Preferences::switches() is the shared key: entry i belongs to the box at switches[i] in the
 * constructor, when loading and when the texts change.
 */
#include "app/ui/FrmPreferenze.h"

#include "app/ConfigStore.h"
#include "app/Global.h"
#include "app/Preferences.h"
#include "app/Tables.h"
#include "app/Views.h"
#include "app/ui/FrmBrowserCons.h"
#include "app/ui/LanguageTexts.h"
#include "app/ui/SmallWindow.h"
#include "app/ui/ThemeIcons.h"
#include "app/ui/ToolbarIcons.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using P = LanguageTexts::Property;

// The indexed names are spelled as indexed() builds them: "Label1(4)" is the label the constructor
// makes for the proxy address. Keep the two in step when a control is renamed. The check boxes
// have no row, because formActivate takes their texts from the switch table.
constexpr LanguageTexts::Row kTexts[] = {
    {nullptr, P::Caption, LangEntry::PreferencesTitle},
    {"Label2", P::Caption, LangEntry::PreferencesHeading},
    {"Label1(0)", P::Caption, LangEntry::PreferencesGridDays},
    {"Label4", P::Caption, LangEntry::PreferencesLanguage},
    {"Label3", P::Caption, LangEntry::PreferencesCatalogue},
    {"Label1(4)", P::Caption, LangEntry::PreferencesProxyAddress},
    {"Label1(1)", P::Caption, LangEntry::PreferencesProxyPort},
    {"Label1(2)", P::Caption, LangEntry::PreferencesUserName},
    {"Label1(3)", P::Caption, LangEntry::PreferencesPassword},
    {"Command2", P::Caption, LangEntry::PreferencesClose},
};

using SmallWindow::control;

// Makes the name of a control in an array: "Label1" and 4 give "Label1(4)". The number goes in by
// a second pass over the text, so a name must not hold a marker such as %1 itself.
QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1StringView(name)).arg(index);
}

} // namespace

FrmPreferenze::FrmPreferenze()
    : FormWindow(Placement::OverMain)
{
    setObjectName(QStringLiteral("FrmPreferenze"));
    setWindowTitle(QStringLiteral("Configurazione Orvanel"));

    Image1 = control<QLabel>(this, "Image1", QString());
    Image1->setPixmap(ThemeIcons::forKey(QStringLiteral("icona1")).pixmap(32, 32));
    Label2 = control<QLabel>(this, "Label2", QStringLiteral("Preferenze..."));
    QFont heading = Label2->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    Label2->setFont(heading);
    Image8 = control<QLabel>(this, "Image8", QString());
    Image8->setPixmap(ThemeIcons::forKey(QStringLiteral("icona0")).pixmap(32, 32));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);

    const auto &table = Preferences::switches();
    // Entry i of the table becomes switches[i], and the named pointers below take positions 0 to
    // 5. The array holds six boxes, so a longer table would run past its end, and a reordered one
    // would put a different switch into the proxy group.
    for (size_t i = 0; i < table.size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(table[i].designText), Frame1);
        box->setObjectName(QLatin1StringView(table[i].control));
        // Only a ticked box makes its setting true; a grey one counts as not ticked.
        connect(box, &QCheckBox::stateChanged, this, [setting = table[i].setting](int state) {
            // The setting is a pointer to a member of the configuration, captured by value, so one
            // handler body serves the whole table and needs neither the table nor the loop
            // variable later.
            Global::Config.*setting = state == Qt::Checked;
        });
        switches[i] = box;
    }
    Check1 = switches[0];
    Check2 = switches[1];
    Check3 = switches[2];
    Check4 = switches[3];
    Check5 = switches[4];
    ChkProxy = switches[5];

    Label1[0] = control<QLabel>(
        Frame1, indexed("Label1", 0),
        QStringLiteral("Giorni Da visualizzare nella Griglia (Meno Giorni, Piu' Veloce)"));
    CmbGiorniGriglia = new QComboBox(Frame1);
    CmbGiorniGriglia->setObjectName(QStringLiteral("CmbGiorniGriglia"));
    CmbGiorniGriglia->setEditable(true);
    // Text confirmed with Enter is not added to the list, which keeps just the entries from
    // gridDaysEntries.
    CmbGiorniGriglia->setInsertPolicy(QComboBox::NoInsert);
    CmbGiorniGriglia->setMinimumContentsLength(3);
    // Picking an entry changes the edit text as typing does, so both arrive at gridDaysChanged.
    connect(CmbGiorniGriglia, &QComboBox::editTextChanged, this, &FrmPreferenze::gridDaysChanged);

    Label4 = control<QLabel>(Frame1, "Label4", QStringLiteral("Seleziona La Lingua"));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(16);
    // A pick is taken over; filling the list and showing the stored name is not a pick.
    connect(Combo1, &QComboBox::activated, this,
            [this](int index) { Global::Config.language = Combo1->itemText(index); });

    Label3 = control<QLabel>(Frame1, "Label3", QStringLiteral("Reelkeeper Database :"));
    Text2 = control<QLineEdit>(Frame1, "Text2");
    Text2->setMinimumWidth(260);
    Text2->setPlaceholderText(QStringLiteral("nessun database scelto"));
    // textChanged also fires for text set by code, so a path put into the box by the program is
    // stored like one typed by hand.
    connect(Text2, &QLineEdit::textChanged, this,
            [](const QString &text) { Global::Config.Reelkeeperdb = text; });
    Command1 = control<QPushButton>(Frame1, "Command1", QStringLiteral("..."));
    Command1->setFixedWidth(32);
    Command1->setToolTip(QStringLiteral("Scegli il file del database di Reelkeeper"));
    Command3 = new QToolButton(Frame1);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setIcon(ToolbarIcons::icon(QStringLiteral("help")));
    Command3->setToolTip(QStringLiteral("Aiuto sulle preferenze"));
    connect(Command1, &QPushButton::clicked, this, &FrmPreferenze::Command1_Click);
    connect(Command3, &QToolButton::clicked, this, &FrmPreferenze::Command3_Click);

    auto *proxy = new QGroupBox(Frame1);
    proxy->setObjectName(QStringLiteral("FrameProxy"));
    const char *proxyLabels[] = {"Indirizzo Proxy", "Porta Proxy", "User Name", "Password"};
    // Label positions for the fields in order: address, port, user and password use 4, 1, 2 and 3,
    // since Label1(0) is the grid days label. Both loops go through this array, which keeps label
    // and field paired.
    const int proxyLabelIndex[] = {4, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        txtProxy[size_t(i)] = control<QLineEdit>(proxy, indexed("txtProxy", i));
        Label1[size_t(proxyLabelIndex[i])] = control<QLabel>(
            proxy, indexed("Label1", proxyLabelIndex[i]), QString::fromLatin1(proxyLabels[i]));
    }
    txtProxy[3]->setEchoMode(QLineEdit::Password);
    txtProxy[1]->setMaximumWidth(80);
    auto *proxyGrid = new QGridLayout(proxy);
    // The box was created inside Frame1; adding it to this layout makes the group its parent. It
    // spans the four columns of row 0, above the fields.
    proxyGrid->addWidget(ChkProxy, 0, 0, 1, 4);
    for (int i = 0; i < 4; ++i) {
        // Two fields to a row: i = 0 and 1 land in row 1 with their labels in columns 0 and 2, i =
        // 2 and 3 likewise in row 2. The field sits one column to the right of its label.
        const int row = 1 + i / 2;
        const int column = (i % 2) * 2;
        proxyGrid->addWidget(Label1[size_t(proxyLabelIndex[i])], row, column);
        proxyGrid->addWidget(txtProxy[size_t(i)], row, column + 1);
    }
    proxyGrid->setColumnStretch(1, 2);
    proxyGrid->setColumnStretch(3, 1);

    auto *form = new QGridLayout(Frame1);
    int row = 0;
    // Five, not six: the last switch already sits in the proxy group, and adding it here would
    // pull it out again.
    for (size_t i = 0; i < 5; ++i)
        form->addWidget(switches[i], row++, 0, 1, 4);
    form->addWidget(Label1[0], row, 0, 1, 2);
    form->addWidget(CmbGiorniGriglia, row++, 2, Qt::AlignLeft);
    form->addWidget(Label4, row, 0);
    form->addWidget(Combo1, row++, 1, 1, 2, Qt::AlignLeft);
    form->addWidget(Label3, row, 0);
    auto *catalogue = new QHBoxLayout;
    catalogue->addWidget(Text2, 1);
    catalogue->addWidget(Command1);
    catalogue->addWidget(Command3);
    form->addLayout(catalogue, row++, 1, 1, 3);
    form->addWidget(proxy, row++, 0, 1, 4);
    form->setColumnStretch(1, 1);

    Command2 = control<QPushButton>(this, "Command2", QStringLiteral("Chiudi"));
    connect(Command2, &QPushButton::clicked, this, &FrmPreferenze::Command2_Click);

    // Out of sight, as it always was: the options of descriptions not from the maker's server.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Hidden and given no place in the window's layout, yet still built, because
    // CARICA_LISTE_OPZIONI fills its list.
    Frame2->hide();
    const char *options[] = {"Scarica le descrizioni di tutti i programmi (Lento)",
                             "Non Scaricare nessuna Descrizione",
                             "Scarica le descrizioni SOLO dei seguenti TIPI di programmi"};
    auto *frame2Layout = new QVBoxLayout(Frame2);
    frame2Layout->addWidget(control<QLabel>(
        Frame2, QStringLiteral("Label5"),
        QStringLiteral("Opzioni Riguardo al Download di informazioni non dal server centrale")));
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(options[i]), Frame2);
        Option1[size_t(i)]->setObjectName(indexed("Option1", i));
        Option1[size_t(i)]->setEnabled(false);
        frame2Layout->addWidget(Option1[size_t(i)]);
    }
    Text1 = control<QLineEdit>(Frame2, "Text1");
    Text1->setReadOnly(true);
    ListView2 = new QListWidget(Frame2);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Command4 = control<QPushButton>(Frame2, "Command4", QStringLiteral("Nuovo Tipo"));
    Command5 = control<QPushButton>(Frame2, "Command5", QStringLiteral("Elimina"));
    Command6 = control<QPushButton>(Frame2, "Command6", QStringLiteral("Salva"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{Text1, ListView2, Command4, Command5, Command6}) {
        w->setEnabled(w == ListView2);
        frame2Layout->addWidget(w);
    }

    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(Label2, 1);
    head->addWidget(Image8);
    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(Command2);
    auto *column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addWidget(Frame1, 1);
    column->addLayout(foot);

    SmallWindow::stopHoverDelayOnMoves(this, {Frame1, Image1});
}

FrmPreferenze::~FrmPreferenze() = default;

void FrmPreferenze::formLoad()
{
    // This step also shows the stored grid days and language; the next one covers the switches,
    // the catalogue and the proxy fields.
    CARICA_LISTE_OPZIONI();
    CARICA_VALORI_OPZIONI();
}

void FrmPreferenze::CARICA_LISTE_OPZIONI()
{
    const QString where = QStringLiteral("FrmPreferenze.CARICA_LISTE_OPZIONI");
    ListView2->clear();
    QStringList words;
    DbError error;
    // When the words can't be read, the error goes to the status and the list stays empty; loading
    // carries on with the other lists.
    if (ImportaTable::words(&words, &error))
        ListView2->addItems(Preferences::importaItems(words));
    else
        Status::error(1, QStringLiteral("*"), where + QStringLiteral(": ") + error.text());

    // Filling the list is no change of the box; showing the stored value is, and puts a value
    // outside 1..7 right.
    {
        // Without the blocker, the texts passing through the box while it is refilled would run
        // gridDaysChanged, and its results would replace the stored number before it is read
        // below.
        const QSignalBlocker blocker(CmbGiorniGriglia);
        CmbGiorniGriglia->clear();
        CmbGiorniGriglia->addItems(Preferences::gridDaysEntries());
        // The first entry added to an empty combo box becomes current and shows in the edit field.
        // Emptying the field makes the stored text a change even when it equals that entry, so the
        // handler runs on it.
        CmbGiorniGriglia->setEditText(QString());
    }
    CmbGiorniGriglia->setEditText(Preferences::gridDaysText(Global::Config.GiorniGriglia));

    Combo1->clear();
    const QStringList files = Preferences::languageFiles(AppPaths::path(u"\\languages\\"));
    Combo1->addItems(files);
    // The configuration keeps the item text, not a position, so the name is looked up among the
    // files found now. Setting the index from code sends no activated signal, so the stored
    // language is left as it is.
    Combo1->setCurrentIndex(Preferences::languageIndex(files, Global::Config.language));
}

void FrmPreferenze::CARICA_VALORI_OPZIONI()
{
    const auto &table = Preferences::switches();
    // A box whose state changes here runs its own handler, which writes back the value just read.
    for (size_t i = 0; i < table.size(); ++i)
        switches[i]->setChecked(Global::Config.*(table[i].setting));
    // "1" is the installation's mark for no catalogue: the box shows none rather than a "1".
    const QString &catalogue = Global::Config.Reelkeeperdb;
    // The text handler writes a changed text back to the configuration. Setting an empty text on
    // an already empty box is no change, so in that case a stored "1" stays stored.
    Text2->setText(catalogue == u"1" ? QString() : catalogue);
    // The order must match Command2_Click: name, port, user, password. No handler is connected to
    // these fields, so filling them writes nothing back.
    const QString *proxy[] = {&Global::Config.ProxyName, &Global::Config.ProxyPort,
                              &Global::Config.ProxyUser, &Global::Config.ProxyPass};
    for (size_t i = 0; i < txtProxy.size(); ++i)
        txtProxy[i]->setText(*proxy[i]);
}

// The design texts from the constructor last until this first runs. Labels and button come from
// kTexts, the check boxes from the switch table.
void FrmPreferenze::formActivate()
{
    SmallWindow::stopHoverDelay();
    LanguageTexts::apply(this, kTexts);
    const auto &table = Preferences::switches();
    for (size_t i = 0; i < table.size(); ++i)
        switches[i]->setText(Global::lang(LangEntry(table[i].langEntry)));
}

// Stores the number read from the text, then corrects the box if gridDays gives back a different
// text. That correction signals a change and runs this handler a second time, now with the
// corrected text. The calls end because the text then matches, so gridDays must return its own
// corrected texts unchanged.
void FrmPreferenze::gridDaysChanged(const QString &text)
{
    const Preferences::GridDays days = Preferences::gridDays(text);
    Global::Config.GiorniGriglia = days.value;
    if (days.text != text)
        CmbGiorniGriglia->setEditText(days.text);
}

void FrmPreferenze::Command1_Click()
{
    // Without a picker window the button does nothing. The call just opens the picker; no chosen
    // path is handed back here.
    if (FrmBrowserCons *picker = WindowRegistry::get<FrmBrowserCons>()) {
        picker->setWindowTitle(QStringLiteral("Seleziona il tuo Database dell' Reelkeeper"));
        // Placed as the other windows are: shown bare, it came up in the screen's corner.
        picker->showInFront();
    }
}

void FrmPreferenze::Command2_Click()
{
    // The proxy fields have no change handlers, so they must be copied before the save or the file
    // would get their old values.
    Global::Config.ProxyName = txtProxy[0]->text();
    Global::Config.ProxyPort = txtProxy[1]->text();
    Global::Config.ProxyUser = txtProxy[2]->text();
    Global::Config.ProxyPass = txtProxy[3]->text();
    QString error;
    // A failed save is reported with its reason, and the window closes all the same; the new
    // settings stay in Global::Config.
    if (!Global::SALVA_CONFIGURAZIONE(&error))
        msgBox(QStringLiteral("Le preferenze non sono state salvate.\n\n") + error, MsgButtons::Ok,
               {}, MsgIcon::Exclamation);
    close();
}

bool FrmPreferenze::escapePressed()
{
    // Closed another way the window would drop the proxy fields typed into it.
    Command2_Click();
    return true;
}

void FrmPreferenze::Command3_Click()
{
    if (HelpView *help = Views::help())
        help->HelpContext(1009);
}
