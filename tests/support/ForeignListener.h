#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

/**
 * A process of another user listening on a local socket and answering every request with one
 * line: someone who took the name of a guide's endpoint. Only root makes one (the tests run as
 * root). The other user makes the socket itself (AsTheUser), or listens on one that root made
 * for it where that user could not (AsRoot: the socket's peer is still that user).
 */
class ForeignListener
{
public:
    enum class Binds { AsTheUser, AsRoot };

    ForeignListener(const QString &path, uid_t uid, gid_t gid, Binds binds,
                    const QByteArray &answer)
        : m_path(path)
    {
        const QByteArray file = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        int ready[2];
        if (file.size() >= qsizetype(sizeof address.sun_path) || ::pipe(ready) != 0)
            return;
        std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
        const QByteArray line = answer + '\n';
        m_pid = ::fork();
        if (m_pid == 0) {
            // System calls only: the test's other threads did not come along.
            ::close(ready[0]);
            const auto become = [uid, gid] {
                return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
            };
            if (binds == Binds::AsTheUser && !become())
                ::_exit(1);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (listener < 0
                || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(2);
            ::chmod(address.sun_path, 0777);
            if (binds == Binds::AsRoot && !become())
                ::_exit(3);
            if (::listen(listener, 8) != 0 || ::write(ready[1], "r", 1) != 1)
                ::_exit(4);
            for (;;) {
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection < 0)
                    continue;
                char request[128];
                if (::read(connection, request, sizeof request) > 0
                    && ::write(connection, line.constData(), size_t(line.size())) > 0)
                    (void)!::write(ready[1], "a", 1);
                ::close(connection);
            }
        }
        ::close(ready[1]);
        m_events = ready[0];
        if (m_pid < 0)
            return;
        // It listens, or has given up.
        pollfd wait = {m_events, POLLIN, 0};
        char event = 0;
        m_listening
            = ::poll(&wait, 1, 30000) == 1 && ::read(m_events, &event, 1) == 1 && event == 'r';
        ::fcntl(m_events, F_SETFL, O_NONBLOCK);
    }

    ~ForeignListener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_events >= 0)
            ::close(m_events);
        if (m_listening)
            QFile::remove(m_path);
    }

    ForeignListener(const ForeignListener &) = delete;
    ForeignListener &operator=(const ForeignListener &) = delete;

    bool isListening() const { return m_listening; }

    /** The requests it has answered so far. */
    int answered()
    {
        char events[64];
        for (ssize_t n; (n = ::read(m_events, events, sizeof events)) > 0;)
            m_answered += int(n);
        return m_answered;
    }

    /** A user of the system by name ("nobody", "daemon"). */
    static bool user(const char *name, uid_t *uid, gid_t *gid)
    {
        const passwd *entry = ::getpwnam(name);
        if (!entry)
            return false;
        *uid = entry->pw_uid;
        *gid = entry->pw_gid;
        return true;
    }

private:
    QString m_path;
    pid_t m_pid = -1;
    int m_events = -1;
    bool m_listening = false;
    int m_answered = 0;
};
