/*
 * Checks the preferences window and the file picker for the catalogue against the settings in
 * memory and in the database. Switches, grid days and language go into Global::Config at once, the
 * proxy fields only when Command2 closes the window, and that button also saves the record to the
 * tables. For this reason the tests look at Global::Config and at storedValue() separately. init()
 * loads the configuration anew for each run, and cleanup() removes the windows before the fakes
 * and the folder.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"
#include "app/ConfigStore.h"
#include "app/Global.h"
#include "app/Preferences.h"
#include "app/ui/FrmBrowserCons.h"
#include "app/ui/FrmPreferenze.h"
#include "app/ui/SettingsWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestFrmPreferenze : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsShowTheConfiguration();
    void switchesWriteAtOnce();
    void gridDaysBox_data();
    void gridDaysBox();
    void gridDaysTyped();
    void proxyFieldsOnlyOnChiudi();
    void failedSaveIsSaid();
    void languageList();
    void importaListReadOnly();
    void helpAndPicker();
    void pickerSetsTheCatalogue_data();
    void pickerSetsTheCatalogue();
    void pickerFolders();

private:
    FrmPreferenze *open();
    /** A column of the first Config row of one configuration file. */
    QVariant storedValue(DbFile file, const QString &column) const;

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeHoverDelay> m_hover;
    // Records the help topics asked for instead of showing them.
    std::unique_ptr<FakeHelp> m_help;
    std::unique_ptr<RecordingMessageSink> m_messages;
    // Not owned, and left dangling once a test has closed the window; open() or cleanup() sets it
    // anew.
    FrmPreferenze *m_window = nullptr;
};

// The configuration is loaded last, from the new folder and with the message sink in place, so a
// complaint while loading would be recorded and fail the test here. Loading also undoes what the
// previous test left in the global record.
void TestFrmPreferenze::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_hover = std::make_unique<FakeHoverDelay>();
    m_help = std::make_unique<FakeHelp>();
    m_messages = std::make_unique<RecordingMessageSink>();
    Global::CARICA_CONFIGURAZIONE();
    QVERIFY(m_messages->texts().isEmpty());
}

// As no event loop runs between tests, the deferred deletions are delivered by hand; the windows
// are then gone before the objects they may still call.
void TestFrmPreferenze::cleanup()
{
    m_window = nullptr;
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages.reset();
    m_help.reset();
    m_hover.reset();
    m_folder.reset();
}

FrmPreferenze *TestFrmPreferenze::open()
{
    SettingsWindows::showPreferences();
    m_window = WindowRegistry::ifLoaded<FrmPreferenze>();
    return m_window;
}

// The column name is put into the statement as text, since SQL cannot bind an identifier, so pass
// only names written in the tests. Without a row the result is an invalid QVariant, which reads as
// an empty string or false.
QVariant TestFrmPreferenze::storedValue(DbFile file, const QString &column) const
{
    QSqlQuery q(m_folder->db(file));
    q.exec("SELECT [" + column + "] FROM Config ORDER BY rowid LIMIT 1");
    return q.next() ? q.value(0) : QVariant();
}

void TestFrmPreferenze::controlsShowTheConfiguration()
{
    // A reference, so these assignments and the later one to Reelkeeperdb change the global record
    // that the window reads.
    ConfigRecord &c = Global::Config;
    c.CheckUpdate = true;
    c.HighLights = false;
    c.Colore = true;
    c.Pulisci = false;
    c.griglia = true;
    c.UsaProxy = true;
    c.Reelkeeperdb = "/home/anna/film.db";
    c.ProxyName = "proxy.casa:3128";
    c.ProxyPort = "3128";
    c.ProxyUser = "anna";
    c.ProxyPass = "segreta";
    c.GiorniGriglia = 0; // out of range: the box puts it right
    Global::LANG[124] = "Preferenze di Orvanel";
    Global::LANG[137] = "Parola d'ordine";
    Global::LANG[185] = "Griglia all'avvio";
    // A copy of the record with only the grid days changed from 0 to 7. Comparing the whole record
    // after opening proves that showing the settings altered nothing else.
    const ConfigRecord expected = [c] {
        ConfigRecord e = c;
        e.GiorniGriglia = 7;
        return e;
    }();

    QVERIFY(open());
    QCOMPARE(Global::Config, expected);
    QString ticks;
    for (QCheckBox *box : m_window->switches)
        ticks += box->isChecked() ? u'1' : u'0';
    // The digits follow the order of the window's switches and repeat the values set above: true,
    // false, true, false, true, true.
    QCOMPARE(ticks, "101011");
    QCOMPARE(m_window->CmbGiorniGriglia->currentText(), "7");
    QCOMPARE(m_window->Text2->text(), "/home/anna/film.db");
    QCOMPARE(m_window->txtProxy[0]->text(), "proxy.casa:3128");
    QCOMPARE(m_window->txtProxy[3]->text(), "segreta");
    QCOMPARE(m_window->txtProxy[3]->echoMode(), QLineEdit::Password);
    // The first window has to be gone before open() is called again, so that a new one reads the
    // changed catalogue path.
    m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // "1", the installation's mark for no catalogue, shows as an empty box and stays stored.
    c.Reelkeeperdb = "1";
    QVERIFY(open());
    QVERIFY(m_window->Text2->text().isEmpty());
    QCOMPARE(c.Reelkeeperdb, "1");

    // Drops the calls made while opening, so that just the activation below is compared.
    m_hover->calls.clear();
    m_window->formActivate();
    QCOMPARE(m_hover->calls, QStringList{"hover.stop"});
    QCOMPARE(m_window->windowTitle(), "Preferenze di Orvanel");
    QCOMPARE(m_window->Label1[3]->text(), "Parola d'ordine");
    QCOMPARE(m_window->Check5->text(), "Griglia all'avvio");
}

void TestFrmPreferenze::switchesWriteAtOnce()
{
    QVERIFY(open());
    const ConfigRecord before = Global::Config;
    // The table ties each box, by its object name, to a member of the record. A switch added there
    // is tested without a change here, as long as the window has a box of that name.
    for (const Preferences::Switch &sw : Preferences::switches()) {
        auto *box = m_window->findChild<QCheckBox *>(QLatin1StringView(sw.control));
        QVERIFY2(box, sw.control);
        const bool was = Global::Config.*(sw.setting);
        // A check box takes clicks only on its indicator and text, and the widget can be wider
        // than both. A point near the left edge at half height hits the indicator, where the
        // centre might miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY2(Global::Config.*(sw.setting) == !was, sw.control);
        box->setCheckState(Qt::PartiallyChecked); // grey counts as not ticked
        QVERIFY2(!(Global::Config.*(sw.setting)), sw.control);
        // Setting PartiallyChecked turns the third state on by itself; it is switched off again so
        // that the box is back to two states before its old value returns.
        box->setTristate(false);
        box->setChecked(was);
        QVERIFY2(Global::Config.*(sw.setting) == was, sw.control);
    }
    // The loop puts every switch back, so the whole record must equal the copy; a box that also
    // wrote to another setting would show up here.
    QCOMPARE(Global::Config, before);
    // In memory at once; the tables only at "Chiudi" or at exit.
    m_window->Check3->click();
    QCOMPARE(Global::Config.Colore, !before.Colore);
    // The table still has the old value although memory has the new one. Closing without Command2
    // then leaves the new value in memory.
    QCOMPARE(storedValue(DbFile::Config2, "Colore").toBool(), before.Colore);
    m_window->close();
    QCOMPARE(Global::Config.Colore, !before.Colore);
}

// Numbers outside the range and text that is no number fall back to 7, in the box as well as in
// the record. "2.5" stays as typed but counts as 2 days, the fraction being cut off.
void TestFrmPreferenze::gridDaysBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("days");
    QTest::addRow("9") << "9" << "7" << 7;
    QTest::addRow("0") << "0" << "7" << 7;
    QTest::addRow("abc") << "abc" << "7" << 7;
    QTest::addRow("empty") << "" << "7" << 7;
    QTest::addRow("3") << "3" << "3" << 3;
    QTest::addRow("2.5") << "2.5" << "2.5" << 2;
}

void TestFrmPreferenze::gridDaysBox()
{
    QFETCH(QString, text);
    // A value that no data row expects, so a result can never be left over from before.
    Global::Config.GiorniGriglia = 5;
    QVERIFY(open());
    m_window->CmbGiorniGriglia->setEditText(text);
    QTEST(m_window->CmbGiorniGriglia->currentText(), "shown");
    QTEST(int(Global::Config.GiorniGriglia), "days");
}

void TestFrmPreferenze::gridDaysTyped()
{
    QVERIFY(open());
    QComboBox *box = m_window->CmbGiorniGriglia;
    // Selecting the text makes the key replace it. The 9 is put right to 7 while typing, so
    // without the second selection the 3 would be added to it as "73".
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "9");
    QCOMPARE(box->currentText(), "7");
    QCOMPARE(Global::Config.GiorniGriglia, 7);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "3");
    QCOMPARE(Global::Config.GiorniGriglia, 3);
    // Index 4 is the fifth entry and gives 5 days, as the list starts at 1.
    box->setCurrentIndex(4); // a pick from the list
    QCOMPARE(Global::Config.GiorniGriglia, 5);
}

void TestFrmPreferenze::proxyFieldsOnlyOnChiudi()
{
    QVERIFY(open());
    const QString storedName = storedValue(DbFile::Config2, "ProxyName").toString();
    // Types into all four fields with real key events, so a handler that stored text on each key
    // would change the record and fail the checks below.
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(m_window->txtProxy[size_t(i)], QStringLiteral("x%1").arg(i));
    QCOMPARE(Global::Config.ProxyName, storedName);
    m_window->close(); // the title bar's close button: typed text is dropped
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Global::Config.ProxyName, storedName);
    QCOMPARE(Global::Config.ProxyPass, storedValue(DbFile::Config2, "ProxyPass").toString());

    QVERIFY(open());
    m_window->txtProxy[0]->setText("proxy.casa:3128");
    m_window->txtProxy[1]->setText("3128");
    m_window->txtProxy[2]->setText("anna");
    m_window->txtProxy[3]->setText("p@ss word");
    m_window->Check4->click();
    // Watches the window because Command2 closes it; once the deferred deletion has run, m_window
    // points to nothing usable.
    const QPointer<FrmPreferenze> window = m_window;
    m_window->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QCOMPARE(Global::Config.ProxyName, "proxy.casa:3128");
    QCOMPARE(Global::Config.ProxyPass, "p@ss word");
    // "Chiudi" saved the whole record: the proxy and what changed before.
    QCOMPARE(storedValue(DbFile::Config2, "ProxyName").toString(), "proxy.casa:3128");
    QCOMPARE(storedValue(DbFile::Config2, "ProxyPort").toString(), "3128");
    QCOMPARE(storedValue(DbFile::Config2, "ProxyUser").toString(), "anna");
    QCOMPARE(storedValue(DbFile::Config2, "ProxyPass").toString(), "p@ss word");
    // Compares the table with memory and not with a fixed value: a setting outside the proxy
    // fields has to reach Config2 in the same save.
    QCOMPARE(storedValue(DbFile::Config2, "Pulisci").toBool(), Global::Config.Pulisci);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestFrmPreferenze::failedSaveIsSaid()
{
    DbError error;
    // The trigger makes every UPDATE of this table fail with a text of its own. Reading still
    // works, so the window opens as usual and only the save is refused, and the text can be looked
    // for in the message.
    QVERIFY(Database::exec(m_folder->db(DbFile::Config2),
                           "CREATE TRIGGER refuse BEFORE UPDATE ON Config "
                           "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END",
                           {}, &error));
    QVERIFY(open());
    const QPointer<FrmPreferenze> window = m_window;
    m_window->txtProxy[0]->setText("proxy.casa");
    m_window->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_messages->texts().size(), 1);
    const QString message = m_messages->texts().first();
    QVERIFY2(message.startsWith("Le preferenze non sono state salvate."), qPrintable(message));
    QVERIFY2(message.contains("disco pieno"), qPrintable(message));
    QVERIFY(!window); // closed all the same
    // The failed save does not take the new value back: memory and table differ from here on.
    QCOMPARE(Global::Config.ProxyName, "proxy.casa"); // and kept for the run
}

void TestFrmPreferenze::languageList()
{
    QDir languages(m_folder->filePath("languages"));
    // Opening a file for writing is enough to create it, and the content stays empty. The names
    // mix upper and lower case in both the stem and the suffix, and the .txt file must not be
    // offered.
    for (const char *name : {"Italiano.ini", "english.INI", "Zulu.ini", "leggimi.txt"}) {
        QFile f(languages.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Differs from the file name in case only, so the right entry is selected just when case is
    // ignored.
    Global::Config.language = "ITALIANO.INI";
    Global::LANG[74] = "Testo caricato";

    QVERIFY(open());
    QComboBox *box = m_window->Combo1;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Sorted without regard to case: by plain character codes english.INI would come last, after
    // Zulu.ini.
    QCOMPARE(items, (QStringList{"english.INI", "Italiano.ini", "Zulu.ini"}));
    QCOMPARE(box->currentText(), "Italiano.ini");
    QCOMPARE(Global::Config.language, "ITALIANO.INI"); // showing it is no pick

    // The keys go to the opened list, as a user would pick: Up moves from Italiano.ini at index 1
    // to english.INI at index 0, and Return takes it.
    box->showPopup();
    QTest::keyClick(box->view(), Qt::Key_Up);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QCOMPARE(Global::Config.language, "english.INI");
    QCOMPARE(Global::LANG[74], "Testo caricato"); // the texts change at the next start
    m_window->Command2->click();
    QCOMPARE(storedValue(DbFile::Config2, "language").toString(), "english.INI");
}

void TestFrmPreferenze::importaListReadOnly()
{
    const QSqlDatabase db = m_folder->db(DbFile::Config);
    DbError error;
    QVERIFY(Database::exec(db, "DELETE FROM Importa", {}, &error));
    // Five rows leave two entries: the empty and the NULL title are left out, and film repeats
    // Film except for its case. Sport, inserted after Film, is shown above it.
    QVERIFY(Database::exec(db,
                           "INSERT INTO Importa (Titolo) VALUES ('Film'), (''), (NULL), ('Sport'), "
                           "('film')",
                           {}, &error));
    QVERIFY(open());
    QStringList items;
    for (int i = 0; i < m_window->ListView2->count(); ++i)
        items << m_window->ListView2->item(i)->text();
    QCOMPARE(items, (QStringList{"Sport", "Film"}));
    QCOMPARE(m_window->ListView2->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (QPushButton *b : {m_window->Command4, m_window->Command5, m_window->Command6})
        QVERIFY(!b->isEnabled());
}

void TestFrmPreferenze::helpAndPicker()
{
    QVERIFY(open());
    // The button asks for one help topic by its number, and the fake keeps the number.
    m_window->Command3->click();
    QCOMPARE(m_help->topics, QList<int>{1009});

    m_window->Command1->click();
    // ifLoaded() does not create a window, so a result here proves that the button opened the
    // picker.
    FrmBrowserCons *picker = WindowRegistry::ifLoaded<FrmBrowserCons>();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->windowTitle(), "Seleziona il tuo Database dell' Reelkeeper");
    QVERIFY(picker->Label1->isVisible());
}

// The picker stores the choice in the global record, so it has to work with the preferences window
// open and without it.
void TestFrmPreferenze::pickerSetsTheCatalogue_data()
{
    QTest::addColumn<bool>("preferencesOpen");
    QTest::addRow("through the open preferences") << true;
    QTest::addRow("preferences closed") << false;
}

void TestFrmPreferenze::pickerSetsTheCatalogue()
{
    QFETCH(bool, preferencesOpen);
    const QString folder = m_folder->filePath("film");
    QVERIFY(QDir().mkpath(folder));
    // Four of the five names must be listed. The suffix counts without regard to case, so
    // Catalogo.MDB stays, and note.txt is left out.
    for (const char *name :
         {"Catalogo.MDB", "vecchio.db", "nuovo.sqlite", "note.txt", "dati.cfg"}) {
        QFile f(folder + '/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Global::Config.Reelkeeperdb = folder + "/nessuno.db"; // the picker opens in its folder
    if (preferencesOpen)
        QVERIFY(open());

    // Taken from the registry and not through the button, since in the second data row there is no
    // preferences window to press it in.
    FrmBrowserCons *picker = WindowRegistry::get<FrmBrowserCons>();
    QVERIFY(picker);
    picker->show();
    // The list must be laid out before the rectangle of a row can be asked for.
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QCOMPARE(picker->folder(), folder);
    QStringList files;
    for (int i = 0; i < picker->File1->count(); ++i)
        files << picker->File1->item(i)->text();
    QCOMPARE(files, (QStringList{"Catalogo.MDB", "dati.cfg", "nuovo.sqlite", "vecchio.db"}));

    const QPointer<FrmBrowserCons> alive = picker;
    QListWidget *list = picker->File1;
    // Index 2 is nuovo.sqlite in the order checked above. The rectangle is in viewport
    // coordinates, like the clicks that use it.
    const QRect third = list->visualItemRect(list->item(2));
    // The double click as the window system delivers it: press, release, then the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alive);
    QCOMPARE(Global::Config.Reelkeeperdb, folder + "/nuovo.sqlite");
    // An open preferences window shows the new path at once; a closed one must not be loaded just
    // to be told.
    if (preferencesOpen)
        QCOMPARE(m_window->Text2->text(), folder + "/nuovo.sqlite");
    else
        QVERIFY(!WindowRegistry::ifLoaded<FrmPreferenze>());
}

void TestFrmPreferenze::pickerFolders()
{
    const QString root = m_folder->filePath("dischi");
    QVERIFY(QDir().mkpath(root + "/Film/Vecchi"));
    QVERIFY(QDir().mkpath(root + "/archivio"));
    QFile f(root + "/Film/raccolta.db");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    FrmBrowserCons *picker = WindowRegistry::get<FrmBrowserCons>();
    QVERIFY(picker);
    QVERIFY(picker->setFolder(root));
    QTreeWidgetItem *open = picker->Dir1->currentItem();
    QVERIFY(open);
    QCOMPARE(open->text(0), "dischi");
    // Only direct subfolders are children: Vecchi lies one level deeper and is not counted. The
    // order ignores case, so archivio comes before Film.
    QCOMPARE(open->childCount(), 2);
    QCOMPARE(open->child(0)->text(0), "archivio");
    QCOMPARE(open->child(1)->text(0), "Film");

    // A row scrolled out of view cannot be clicked, so it is brought into the viewport before its
    // rectangle is read.
    picker->Dir1->scrollToItem(open->child(1));
    const QRect film = picker->Dir1->visualItemRect(open->child(1));
    QTest::mouseClick(picker->Dir1->viewport(), Qt::LeftButton, {}, film.center());
    QCOMPARE(picker->folder(), root + "/Film");
    // One entry, raccolta.db; the subfolder Vecchi does not belong in the file list.
    QCOMPARE(picker->File1->count(), 1);
    QCOMPARE(picker->Dir1->currentItem()->parent()->text(0), "dischi");

    // A folder that does not exist changes nothing.
    QVERIFY(!picker->setFolder(root + "/manca"));
    QCOMPARE(picker->folder(), root + "/Film");
    QCOMPARE(picker->File1->count(), 1);

    // The root: one separator between folder and file.
    QVERIFY(picker->setFolder("/"));
    QCOMPARE(picker->folder(), "/");
}

QTEST_MAIN(TestFrmPreferenze)
#include "TestFrmPreferenze.moc"
