#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QThread>

/**
 * A screen of the test's own with a real window manager: Xvfb on a display it picks itself and
 * Debian's openbox on it. It starts before the test's application, which then runs on it (xcb);
 * without the programs the test runs offscreen and skips what needs them.
 */
class RealScreen
{
public:
    /** Starts the screen and points this process's DISPLAY and Qt platform at it. */
    explicit RealScreen(const QString &size = QStringLiteral("1280x1024"))
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                m_missing << QString::fromLatin1(tool);
        }
        if (!m_missing.isEmpty())
            return;
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), size + QStringLiteral("x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted())
            return;
        QByteArray display;
        while (!display.contains('\n') && m_xvfb.waitForReadyRead(10000))
            display += m_xvfb.readAllStandardOutput();
        display = display.trimmed();
        if (display.isEmpty())
            return;
        qputenv("DISPLAY", ":" + display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        qputenv("NO_AT_BRIDGE", "1");
        qunsetenv("WAYLAND_DISPLAY");
        m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_openbox.waitForStarted())
            return;
        QElapsedTimer waited;
        waited.start();
        while (!(m_ready = managerUp()) && waited.elapsed() < 20000)
            QThread::msleep(100);
    }

    /** The manager is up once it announces itself on the root window. */
    static bool managerUp()
    {
        return run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id"));
    }

    ~RealScreen()
    {
        for (QProcess *p : {&m_openbox, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    bool isReady() const { return m_ready; }
    /** Why the screen is not there. */
    QString failure()
    {
        if (!m_missing.isEmpty())
            return QStringLiteral("a real screen needs ") + m_missing.join(QStringLiteral(", "))
                   + QStringLiteral(" (tools/dev.sh installs them)");
        return QStringLiteral("Xvfb or openbox did not start: ")
               + QString::fromLocal8Bit(m_xvfb.readAllStandardError()
                                        + m_openbox.readAllStandardError());
    }

    /** Runs a tool of the X server and returns what it printed. */
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(20000))
            return {};
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    /** The managed windows, bottom first, as the window manager stacks them. */
    static QList<quint64> stacking()
    {
        const QString text
            = run(QStringLiteral("xprop"),
                  {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QList<quint64> ids;
        const qsizetype hash = text.indexOf(u'#');
        if (hash < 0)
            return ids;
        const QStringList parts = text.mid(hash + 1).split(u',', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            // An empty list reads "0".
            if (const quint64 id = part.trimmed().toULongLong(nullptr, 16))
                ids << id;
        }
        return ids;
    }

    /** The stacking with each window's name, bottom first, for a failure's message. */
    static QString describe()
    {
        QStringList lines;
        for (quint64 id : stacking()) {
            const QString name
                = run(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_NAME")});
            lines << QString::number(id, 16) + u' ' + name.section(u'=', 1).trimmed();
        }
        return lines.join(u'\n');
    }

    /** The screen's free area as the window manager gives it, in the screen's pixels. */
    static QRect workArea()
    {
        const QStringList values = numbers(run(
            QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
        return values.size() >= 4 ? QRect(values[0].toInt(), values[1].toInt(), values[2].toInt(),
                                          values[3].toInt())
                                  : QRect();
    }

    /** A window's outer frame as the window manager placed it, in the screen's pixels (the
     *  program's own idea of it may differ at a scale factor or before the frame is known). */
    static QRect frameOf(quint64 window)
    {
        const QString id = QString::number(window);
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const auto field = [&info](const char *name) {
            const qsizetype at = info.indexOf(QLatin1String(name));
            return at < 0 ? 0
                          : info.mid(at + qsizetype(qstrlen(name)))
                                .section(u'\n', 0, 0)
                                .trimmed()
                                .toInt();
        };
        const QRect client(field("Absolute upper-left X:"), field("Absolute upper-left Y:"),
                           field("Width:"), field("Height:"));
        // left, right, top, bottom
        const QStringList extents
            = numbers(run(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
        if (extents.size() < 4)
            return client;
        return client.adjusted(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(),
                               extents[3].toInt());
    }

    /** Clicks with the first button at a point of the screen. */
    static void click(const QPoint &at)
    {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    }

    /** Drags with the first button held from one point of the screen to another. */
    static void drag(const QPoint &from, const QPoint &to)
    {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
             QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2),
             QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
             QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    static void key(const QString &name)
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    }

    /** Waits until `done` holds, handling events meanwhile; false after `ms`. */
    template<typename F> static bool waitFor(F done, int ms = 20000)
    {
        return QTest::qWaitFor(done, ms);
    }

    /** Turns the mouse wheel one notch towards the end, with the pointer at a point of the
     *  screen (in the screen's pixels). */
    static void wheelDown(const QPoint &at)
    {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("5")});
    }

private:
    /** The numbers after the "=" of an xprop line. */
    static QStringList numbers(const QString &line)
    {
        QStringList values = line.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
        for (QString &value : values)
            value = value.trimmed();
        return values;
    }

    QStringList m_missing;
    QProcess m_xvfb;
    QProcess m_openbox;
    bool m_ready = false;
};
