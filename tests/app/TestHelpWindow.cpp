/*
 * Drives the real help window through cHtmlHelp and reads the result from its widgets. The window
 * is registered as viewer once for the run, while init gives a test its own cHtmlHelp, set to the
 * shipped help, and its own launcher. A test makes a call, looks up the open window among the
 * top-level widgets, and then clicks, types or emits signals on its parts. cleanup closes the
 * windows, so the next test starts without one.
 */
#include "app/cHtmlHelp.h"
#include "app/ui/HelpWindow.h"
#include "Fakes.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contextOpensItsTopic_data();
    void contextOpensItsTopic();
    void missingTopic();
    void navigation();
    void index();
    void searchFindsAWord();
    void pagesOfEitherCharset();
    void popUps();
    void missingHelpFolder();

private:
    // Gives the help window that is visible now, or null. Tests use the null answer too, to show
    // that no window was opened.
    HelpWindow *window() const;
    // Needs an open help window, as the pointer from window() is used unchecked.
    QString pageText() const { return window()->brwTopic->toPlainText(); }

    std::unique_ptr<cHtmlHelp> m_help;
    std::unique_ptr<RecordingLauncher> m_launcher;
};

void TestHelpWindow::initTestCase()
{
    // Once is enough, since no test in this class registers another viewer.
    HelpWindow::registerViewer();
}

void TestHelpWindow::init()
{
    m_help = std::make_unique<cHtmlHelp>();
    m_help->HelpFile = QStringLiteral(ORVANEL_HELP_DIR);
    m_launcher = std::make_unique<RecordingLauncher>();
}

void TestHelpWindow::cleanup()
{
    // The list is a copy, so closing windows does not disturb the loop.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"HelpWindow")
            widget->close();
    }
    // A deletion put off with deleteLater would wait for an event loop; this carries it out now,
    // before the next test looks for a window. It comes before the resets, while the launcher and
    // the help still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_launcher.reset();
    m_help.reset();
}

HelpWindow *TestHelpWindow::window() const
{
    // Visibility is part of the test because a closed window may still be among the top-level
    // widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(widget); help && help->isVisible())
            return help;
    }
    return nullptr;
}

void TestHelpWindow::contextOpensItsTopic_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");

    QTest::addRow("questions") << 1000 << "faq.htm" << "Domande frequenti";
    QTest::addRow("highlights") << 1001 << "highlights.htm" << "Gli HighLights";
    QTest::addRow("search and report") << 1002 << "ricerche.htm"
                                       << "Cercare i programmi e il report giornaliero";
    QTest::addRow("grid") << 1003 << "griglia.htm" << "La griglia giornaliera";
    QTest::addRow("day card") << 1004 << "scheda.htm" << "La scheda del canale";
    QTest::addRow("preferences") << 1009 << "preferenze.htm" << "Le preferenze";
}

void TestHelpWindow::contextOpensItsTopic()
{
    QFETCH(int, number);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    QVERIFY(m_help->HelpContext(number, QString()));
    HelpWindow *help = window();
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Guida di Orvanel"));
    QCOMPARE(help->brwTopic->currentPage(), page);
    // The heading is the first text of the page, so this shows that the page was loaded and not
    // just named. On failure the first 80 characters are printed.
    QVERIFY2(pageText().startsWith(heading), qPrintable(pageText().left(80)));
    // The contents show where the page stands.
    QCOMPARE(help->treeContents->currentItem()->data(0, Qt::UserRole).toString(), page);

    // One window for every call.
    QVERIFY(m_help->HelpContext(1003, QString()));
    // The same pointer as before shows that the second call reused the window.
    QCOMPARE(window(), help);
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("griglia.htm"));
}

void TestHelpWindow::missingTopic()
{
    QVERIFY(m_help->DisplayTopic("griglia.htm"));
    // The number is not in the map, yet the call succeeds, and the notice takes the place of the
    // grid page.
    QVERIFY(m_help->HelpContext(4242, QString()));
    HelpWindow *help = window();
    QVERIFY(pageText().contains("numero di contesto 4242"));
    QCOMPARE(help->tabPanes->currentIndex(), 0);
    // While the notice is up there is no current page. If the name griglia.htm stayed, the next
    // request for it could pass for a page already shown.
    QCOMPARE(help->brwTopic->currentPage(), QString());

    // The topic shown before comes back, also when it is the same page.
    QVERIFY(m_help->HelpContext(1003, QString()));
    QVERIFY(pageText().startsWith("La griglia giornaliera"));
}

void TestHelpWindow::navigation()
{
    QVERIFY(m_help->DisplayTOC());
    HelpWindow *help = window();
    QCOMPARE(help->tabPanes->currentIndex(), 0);
    // The request of DisplayTOC names no page. A new window has none to keep, so it shows the
    // first topic.
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("benvenuto.htm")); // the first topic
    QVERIFY(help->treeContents->topLevelItemCount() >= 5);

    // A click in the contents, then back and forward.
    QTreeWidgetItem *canali = help->treeContents->findItems("Scegliere i canali",
                                                           Qt::MatchRecursive)
                                  .value(0);
    QVERIFY(canali);
    // Emitting the signal takes the path of a click without needing the item's place on the
    // screen.
    emit help->treeContents->itemClicked(canali, 0);
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("canali.htm"));
    // The toolbar actions are found by object name, so the names back, forward and home must stay
    // as they are.
    QAction *back = help->Toolbar1->findChild<QAction *>("back");
    QAction *forward = help->Toolbar1->findChild<QAction *>("forward");
    QVERIFY(back->isEnabled());
    back->trigger();
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("benvenuto.htm"));
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("canali.htm"));

    // Links inside the help stay in it; addresses of the web and mail open outside; a link that
    // leads out of the help folder leads nowhere.
    emit help->brwTopic->anchorClicked(QUrl("scaricare.htm#automatico"));
    // The current page is named without the anchor of the link.
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("scaricare.htm"));
    emit help->brwTopic->anchorClicked(QUrl("https://www.example.org/pagina"));
    emit help->brwTopic->anchorClicked(QUrl("mailto:qualcuno@example.org"));
    QCOMPARE(m_launcher->urls, QList<QUrl>({QUrl("https://www.example.org/pagina"),
                                            QUrl("mailto:qualcuno@example.org")}));
    emit help->brwTopic->anchorClicked(QUrl("../../languages/Italiano.ini"));
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("scaricare.htm"));
    // Asks the browser directly, because a page can also name resources that load without a click.
    QVERIFY(help->brwTopic->loadResource(QTextDocument::HtmlResource,
                                         QUrl::fromLocalFile("/etc/hostname"))
                .toString()
                .isEmpty());

    help->Toolbar1->findChild<QAction *>("home")->trigger();
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("benvenuto.htm"));
}

void TestHelpWindow::index()
{
    QVERIFY(m_help->DisplayIndex("prox"));
    HelpWindow *help = window();
    QCOMPARE(help->tabPanes->currentIndex(), 1);
    QCOMPARE(help->txtIndex->text(), QStringLiteral("prox"));
    // Four letters are enough: the list moves to the first keyword that starts with them.
    QCOMPARE(help->lstIndex->currentItem()->text(), QStringLiteral("Proxy"));
    help->cmdShowIndex->click();
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("proxy.htm"));

    // Typing moves the list to the first keyword that starts so, accents and case aside.
    help->txtIndex->clear();
    // Typed key by key, so the list follows the field as it does for a user.
    QTest::keyClicks(help->txtIndex, "TRAY");
    QCOMPARE(help->lstIndex->currentItem()->text(), QStringLiteral("Tray TV"));

    // A keyword of several topics offers them.
    const int row = help->book()->indexRowFor("Allarmi Attivi");
    // Returns while the menu is still open; a call that waited for the choice would not let the
    // test reach the menu.
    help->openIndexRow(row);
    auto *menu = help->findChild<QMenu *>("mnuTopics");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> topics = menu->actions();
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[0]->text(), QStringLiteral("Il programma residente OrvanelMonitor"));
    // Choosing the second topic shows that an entry opens its own page and not simply the first.
    topics[1]->trigger();
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("promemoria.htm"));
}

void TestHelpWindow::searchFindsAWord()
{
    QVERIFY(m_help->DisplaySearch());
    HelpWindow *help = window();
    QCOMPARE(help->tabPanes->currentIndex(), 2);

    QTest::keyClicks(help->txtSearch, "porta proxy");
    help->cmdSearch->click();
    QVERIFY(help->lstResults->count() >= 1);
    // The list shows the title of the page, not its file name.
    QCOMPARE(help->lstResults->item(0)->text(), QStringLiteral("Connessione tramite proxy"));
    QCOMPARE(help->lblResults->text(),
             help->lstResults->count() == 1
                 ? QStringLiteral("Un argomento trovato.")
                 : QStringLiteral("%1 argomenti trovati.").arg(help->lstResults->count()));
    emit help->lstResults->itemActivated(help->lstResults->item(0));
    QCOMPARE(help->brwTopic->currentPage(), QStringLiteral("proxy.htm"));
    // The word is marked in the page.
    QCOMPARE(help->brwTopic->textCursor().selectedText().toLower(), QStringLiteral("porta"));

    help->search("perche registrazione"); // accents do not count
    QVERIFY(help->lstResults->count() >= 1);
    // No hit and an empty query both leave nothing to show but have different texts, so the user
    // can tell them apart.
    help->search("zanzara");
    QCOMPARE(help->lstResults->count(), 0);
    QCOMPARE(help->lblResults->text(),
             QStringLiteral("Nessun argomento contiene tutte le parole cercate."));
    help->search("");
    QCOMPARE(help->lblResults->text(), QStringLiteral("Scrivi almeno una parola."));
}

void TestHelpWindow::pagesOfEitherCharset()
{
    QTemporaryDir dir;
    // The file closes when the lambda ends, so its bytes are written before the help is opened.
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("contents.txt", "Vecchia | vecchia.htm\r\nNuova | nuova.htm\r\n");
    // No charset is declared. Byte 80 is the euro sign in Windows-1252 but a control character in
    // Latin-1, so the text below also tells these two apart.
    write("vecchia.htm", "<html><head><title>V</title></head><body><p>Citt\xe0 \x80</p></body></html>");
    write("nuova.htm", "<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" type=\"text/css\" href=\"s.css\">"
                       "</head><body><p class=\"x\">Citt\xc3\xa0 \xe2\x82\xac</p></body></html>");
    write("s.css", ".x { color: #ff0000; }");
    m_help->HelpFile = dir.path();

    // An empty topic opens the first page of contents.txt, which is vecchia.htm. The folder has no
    // index or map, and that does not stop the help from opening.
    QVERIFY(m_help->DisplayTopic(QString()));
    QCOMPARE(pageText(), QStringLiteral("Citt\u00e0 \u20ac"));
    QVERIFY(m_help->DisplayTopic("nuova.htm"));
    QCOMPARE(pageText(), QStringLiteral("Citt\u00e0 \u20ac"));
    // The style sheet beside the pages is read too.
    QTextCursor cursor(window()->brwTopic->document());
    // The format is that of the character before the cursor, so the cursor must first pass the C.
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
}

void TestHelpWindow::popUps()
{
    QVERIFY(m_help->PopUp("Un aiuto breve"));
    // The cast gives both returns of the lambda the same type, without which its return type could
    // not be deduced.
    auto *popup = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<HelpPopup *>(widget))
                return found;
        }
        return static_cast<HelpPopup *>(nullptr);
    }();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->text(), QStringLiteral("Un aiuto breve"));
    // A key hides the pop-up but must not destroy it, as the same object is used again below.
    QTest::keyClick(popup, Qt::Key_Space);
    QVERIFY(!popup->isVisible());

    // A control's pop-up help: the short text of its topic, below it.
    QWidget owner;
    auto *box = new QLineEdit(&owner);
    box->setProperty(cHtmlHelp::ContextProperty, 1009);
    owner.show();
    QVERIFY(m_help->HelpContextPop(box));
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(popup->text().startsWith("Le impostazioni di Orvanel"));
    // The lower edge of the field in screen coordinates: the pop-up must not cover the field it
    // explains.
    QVERIFY(popup->y() >= box->mapToGlobal(QPoint(0, box->height())).y());
    QVERIFY(!window()); // no help window for a pop-up
}

void TestHelpWindow::missingHelpFolder()
{
    RecordingMessageSink messages;
    // A folder that does not exist: the call fails, no window opens, and one message says why.
    m_help->HelpFile = QStringLiteral(ORVANEL_HELP_DIR) + "-manca";
    QVERIFY(!m_help->DisplayTOC());
    QVERIFY(!window());
    QCOMPARE(messages.requests().size(), 1);
    QVERIFY(messages.requests().first().text.startsWith("La Guida di Orvanel non \u00e8 disponibile"));
}

QTEST_MAIN(TestHelpWindow)
#include "TestHelpWindow.moc"
