// The tray program in a real system tray: Debian's trayer on Xvfb hosts the icon, started after the
// program as a panel may be at login. The icon must be embedded in the tray and visible, its menu
// must open with its items and work from the keyboard, and "Chiudi" must end the program and take
// the icon away.
#include "MonitorProcess.h"
#include "platform/UserSettings.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

struct Window
{
    QString id;
    QRect geometry; ///< on the screen
    bool viewable = false;
};

} // namespace

class TestRealTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void iconInATray();

private:
    QString run(const QString &program, const QStringList &arguments);
    /** The monitor's icon window when it sits inside trayer's window. */
    std::optional<Window> embeddedIcon();
    std::optional<Window> windowNamed(const QString &name);
    Window info(const QString &id);
    void key(const QStringList &keys);
    bool startTrayer();

    QProcessEnvironment m_env;
    QProcess m_xvfb;
    QProcess m_trayer;
    QProcess m_monitor;
    QByteArray m_monitorErr;
};

void TestRealTray::initTestCase()
{
    QStringList missing;
    for (const char *tool : {"Xvfb", "trayer", "xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    if (!missing.isEmpty())
        QSKIP(qPrintable("a real system tray needs " + missing.join(", ")
                         + " (tools/dev.sh installs them)"));

    // A screen of our own, whatever display the test was started on.
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    QVERIFY(m_xvfb.waitForStarted());
    QByteArray display;
    QVERIFY(MonitorProcess::waitFor([&] {
        display += m_xvfb.readAllStandardOutput();
        return display.contains('\n') || m_xvfb.state() == QProcess::NotRunning;
    }));
    display = display.trimmed();
    QVERIFY2(!display.isEmpty(), m_xvfb.readAllStandardError().constData());

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("DISPLAY", ":" + QString::fromLatin1(display));
    m_env.insert("QT_QPA_PLATFORM", "xcb");
    // The tray of the X11 protocol, not a desktop's notifier service.
    m_env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    m_env.insert("NO_AT_BRIDGE", "1");
    m_env.remove("WAYLAND_DISPLAY");
}

bool TestRealTray::startTrayer()
{
    m_trayer.setProcessEnvironment(m_env);
    m_trayer.start("trayer",
                   {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                    "--height", "32", "--SetDockType", "false", "--transparent", "false"});
    return m_trayer.waitForStarted() && MonitorProcess::waitFor([&] {
               return run("xwininfo", {"-root", "-tree"})
                   .contains("\"trayer\"", Qt::CaseInsensitive);
           });
}

void TestRealTray::cleanupTestCase()
{
    MonitorProcess::stop(m_trayer);
    MonitorProcess::stop(m_xvfb);
}

void TestRealTray::cleanup()
{
    MonitorProcess::stop(m_monitor);
}

QString TestRealTray::run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(program, arguments);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

Window TestRealTray::info(const QString &id)
{
    const QString text = run("xwininfo", {"-id", id});
    const auto number = [&text](const char *label) {
        const QRegularExpression re(QString::fromLatin1(label) + R"(:\s*(-?\d+))");
        return re.match(text).captured(1).toInt();
    };
    Window w;
    w.id = id;
    w.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                       number("Width"), number("Height"));
    w.viewable = text.contains("Map State: IsViewable");
    return w;
}

std::optional<Window> TestRealTray::embeddedIcon()
{
    // The window tree, one window per line, children indented below their parent.
    const QStringList lines = run("xwininfo", {"-root", "-tree"}).split('\n');
    int trayerIndent = -1;
    for (const QString &line : lines) {
        const int indent = int(line.indexOf(QRegularExpression("\\S")));
        if (indent < 0)
            continue;
        if (trayerIndent >= 0 && indent <= trayerIndent)
            trayerIndent = -1; // left trayer's subtree
        // trayer's windows carry its name in their class: ("panel" "trayer").
        static const QRegularExpression trayerClass(R"(\([^)]*"trayer"[^)]*\))",
                                                    QRegularExpression::CaseInsensitiveOption);
        if (line.contains(trayerClass)) {
            trayerIndent = indent;
            continue;
        }
        if (trayerIndent >= 0 && line.contains("\"OrvanelMonitor\"")) {
            const QString id = line.trimmed().section(' ', 0, 0);
            const Window w = info(id);
            if (w.geometry.width() >= 16)
                return w;
        }
    }
    return std::nullopt;
}

std::optional<Window> TestRealTray::windowNamed(const QString &name)
{
    const QString id = run("xdotool", {"search", "--name", "^" + name + "$"}).section('\n', 0, 0);
    if (id.isEmpty())
        return std::nullopt;
    return info(id);
}

void TestRealTray::key(const QStringList &keys)
{
    for (const QString &k : keys) {
        run("xdotool", {"key", k});
        QTest::qWait(150);
    }
}

void TestRealTray::iconInATray()
{
    MonitorFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(MonitorProcess::place(folder));
    // The main program is a script here that notes how it was started.
    const QString started = folder.filePath("started.txt");
    const QString script = folder.filePath("Orvanel tv/Orvanel");
    QVERIFY(folder.writeFile("Orvanel tv/Orvanel",
                             "#!/bin/sh\necho \"started:$*\" >> '" + started.toUtf8() + "'\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    UserSettings::set("Orvanel", "Options", "EXEFile", script);
    UserSettings::set("OrvanelMonitor", "Options", "AutoDownload", "False");
    // The child reads the settings the fixture wrote: its XDG_CONFIG_HOME is their folder.
    QProcessEnvironment env = MonitorProcess::environment(folder);
    for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        env.insert(name, m_env.value(name));
    env.insert("XDG_CONFIG_HOME", folder.filePath("settings"));
    env.insert("QT_LOGGING_RULES", "orvanel.traymonitor.debug=true");
    m_monitor.setProcessEnvironment(env);
    m_monitor.start(folder.filePath("OrvanelMonitor"), {});
    QVERIFY(m_monitor.waitForStarted());
    // The session's panel comes after the program (as at login): no tray yet, then the icon goes
    // into the tray as soon as there is one.
    QVERIFY2(MonitorProcess::waitFor([&] {
                 m_monitorErr += m_monitor.readAllStandardError();
                 return m_monitorErr.contains("nessuna area di notifica");
             }),
             m_monitorErr.constData());
    QVERIFY2(startTrayer(), qPrintable(run("xwininfo", {"-root", "-tree"})));

    // Embedded and visible.
    std::optional<Window> icon;
    QVERIFY2(MonitorProcess::waitFor([&] { return (icon = embeddedIcon()).has_value(); }),
             qPrintable(run("xwininfo", {"-root", "-tree"})));
    QVERIFY(MonitorProcess::waitFor([&] { return info(icon->id).viewable; }));
    QVERIFY(QRect(0, 0, 640, 480).contains(icon->geometry));
    // Our picture is on the screen where the icon sits: its red cabinet.
    const QString shot = folder.filePath("screen.png");
    QProcess grab;
    QProcessEnvironment grabEnv = m_env;
    grabEnv.insert("ASAN_OPTIONS", "detect_leaks=0");
    grab.setProcessEnvironment(grabEnv);
    grab.start(QStringLiteral(ORVANEL_GRAB), {"1500", shot});
    QVERIFY(grab.waitForFinished(30000));
    QCOMPARE(grab.exitCode(), 0);
    const QImage screen(shot);
    int red = 0;
    for (int y = icon->geometry.top(); y <= icon->geometry.bottom(); ++y) {
        for (int x = icon->geometry.left(); x <= icon->geometry.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 110 && c.blue() < 100;
        }
    }
    QVERIFY2(red >= 10, qPrintable(QString::number(red)));

    // A right click opens the menu with its items; from the keyboard, "Scarica Programmazione"
    // starts the main program with "Download".
    const QPoint centre = icon->geometry.center();
    const auto openMenu = [&] {
        run("xdotool",
            {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
        // The menu is shown (its items logged) and mapped: a second visible window of the
        // program beside the icon, which has the keyboard from then on.
        return MonitorProcess::waitFor([&] {
            m_monitorErr += m_monitor.readAllStandardError();
            return m_monitorErr.contains("menu: ")
                   && run("xdotool", {"search", "--onlyvisible", "--class", "OrvanelMonitor"})
                              .trimmed()
                              .split('\n')
                              .size()
                          >= 2;
        });
    };
    QVERIFY2(openMenu(), m_monitorErr.constData());
    QVERIFY(
        m_monitorErr.contains("menu: Lancia Orvanel|Scarica Programmazione|-|Opzioni|-|Chiudi"));
    QTest::qWait(300);
    key({"Down", "Down", "Return"});
    QVERIFY(MonitorProcess::waitFor([&] {
        QFile f(started);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "started:Download\n";
    }));

    // "Opzioni" shows the options window; closing it leaves the program running.
    m_monitorErr.clear();
    QVERIFY(openMenu());
    QTest::qWait(300);
    key({"Down", "Down", "Down", "Return"});
    std::optional<Window> options;
    QVERIFY(MonitorProcess::waitFor([&] {
        options = windowNamed("Orvanel - Monitor Sempre Attivo");
        return options && options->viewable;
    }));
    run("xdotool", {"mousemove", QString::number(options->geometry.center().x()),
                    QString::number(options->geometry.center().y())});
    key({"Escape"});
    QVERIFY(MonitorProcess::waitFor([&] {
        options = windowNamed("Orvanel - Monitor Sempre Attivo");
        return !options || !options->viewable;
    }));
    QTest::qWait(500);
    QCOMPARE(m_monitor.state(), QProcess::Running);

    // "Chiudi" ends the program and its icon goes.
    m_monitorErr.clear();
    QVERIFY(openMenu());
    QTest::qWait(300);
    key({"Up", "Return"});
    QVERIFY(MonitorProcess::waitFor([&] { return m_monitor.state() == QProcess::NotRunning; }));
    QCOMPARE(m_monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_monitor.exitCode(), 0);
    QVERIFY(MonitorProcess::waitFor([&] { return !embeddedIcon(); }));
}

QTEST_GUILESS_MAIN(TestRealTray)
#include "TestRealTray.moc"
