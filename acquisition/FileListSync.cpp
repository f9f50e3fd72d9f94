#include "acquisition/FileListSync.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "app/ChannelCode.h"
#include "app/ListingsChanges.h"
#include "app/Server.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

/** What differs between the two lists. */
struct FileListSync::Steps
{
    const char16_t *caption;
    const char16_t *serverFolder; ///< the list and its files on the server
    const char16_t *listCopy;     ///< in the program folder
    const char16_t *folder;       ///< where the listed files go
    const char16_t *listCode;
    const char16_t *listFailed;
    const char16_t *fetching;
    const char16_t *fileCode;
    const char16_t *fileFailed;
    const char16_t *done;
};

FileListSync::FileListSync(Kind kind, UrlFetch &fetch, const std::atomic<bool> &stopRequest,
                           DownloadCycleView *view, Hooks hooks)
    : m_kind(kind)
    , m_fetch(fetch)
    , m_stop(stopRequest)
    , m_view(view)
    , m_hooks(std::move(hooks))
{}

namespace {

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

const FileListSync::Steps &FileListSync::stepsOf(Kind kind)
{
    static const Steps highlights{
        u"Scaricamento Nuovi HighLights",
        u"/orvanel/database2/highlights/",
        u"\\TempDir\\listah.txt",
        u"\\highlights\\",
        u"(H1)",
        u"Download Nuovi HIGHLIGHTS Interrotto.",
        u"Download Nuovi HIghlights...",
        u"(5)",
        u"Download Highlights Interrotto.",
        u"Download highlights completato con successo.",
    };
    static const Steps channelFiles{
        u"Scaricamento Nuovi Palinsesti",
        u"/orvanel/database2/palinsesti/",
        u"\\TempDir\\listap.txt",
        u"\\tv\\",
        u"(P1)",
        u"Download Nuovi Palinsesti Interrotto.",
        u"Download Nuovo Palinsesto...",
        u"(P5)",
        u"Download Nuovi Palinsesti Interrotto.",
        u"Download Nuovi Palinsesti completato con successo.",
    };
    return kind == Kind::Highlights ? highlights : channelFiles;
}

bool FileListSync::isSafeName(QStringView name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u".."))
        return false;
    // "." is the folder itself, and "restanti" the folder where files are set aside.
    if (name == u"." || name.compare(u"restanti", Qt::CaseInsensitive) == 0)
        return false;
    // Qt reads ":name" as a resource path, which QDir::filePath() keeps apart from the folder.
    if (name.startsWith(u':'))
        return false;
    // "C:name" would be a drive on the system the lists were made for.
    if (name.size() >= 2 && name[1] == u':')
        return false;
    // Every control character: C0, DEL and the C1 range, which the bytes the Windows code page
    // leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString FileListSync::targetIn(const QString &folder, const QString &name)
{
    if (!isSafeName(name))
        return QString();
    // Joined as text, not by QDir::filePath(), and kept only when the cleaned path lies directly
    // inside the cleaned folder: whatever the checks above miss cannot write elsewhere.
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString target = QDir::cleanPath(dir + u'/' + name);
    const QFileInfo info(target);
    if (info.absolutePath() != dir || info.fileName() != name)
        return QString();
    return target;
}

bool FileListSync::isPresent(const QString &folder, const QString &name)
{
    for (const QString &dir : {folder, QDir(folder).filePath(QStringLiteral("restanti"))}) {
        const QString found = AppPaths::findCaseInsensitive(dir, name);
        if (!found.isEmpty() && QFileInfo(QDir(dir).filePath(found)).isFile())
            return true;
    }
    return false;
}

QStringList FileListSync::readList(const QByteArray &bytes)
{
    QStringList names;
    const QString list = Win1252::decode(bytes);
    for (QStringView line : QStringView(list).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A CR alone ends a line too.
        for (QStringView part : line.split(u'\r'))
            names.append(Vb::trim(part));
    }
    return names;
}

QString FileListSync::missingListMessage()
{
    return QStringLiteral("Download dal server fallito, per favore riprova\n\nSe l'errore persiste "
                          "per favore contatta l'assistenza tecnica");
}

void FileListSync::status(const QString &line)
{
    if (m_view)
        m_view->setStatusLine(line);
}

FileListSync::Fetched FileListSync::fetch(const QString &url, const QString &target)
{
    // The file arrives beside the list copy and takes its place only when it is whole: a failed
    // fetch leaves no empty file that would count as present, and no logo is lost to it.
    const QString arriving = AppPaths::path(u"\\TempDir\\sincronizza.tmp");
    // A page that says the server has no such file is no highlight or channel file.
    const bool done = Acquisition::fetchWithRetry(m_fetch, url, arriving,
                                                  Acquisition::Answer::FileOnly, &m_stop);
    if (!done) {
        QFile::remove(arriving);
        return Fetched::NotFetched;
    }
    QFile::remove(target);
    if (QFile::rename(arriving, target)) {
        m_fetched.append(QFileInfo(target).fileName());
        return Fetched::Done;
    }
    qCWarning(lcAcquisition).noquote()
        << QStringLiteral("sincronizzazione: %1 non si puo' scrivere")
               .arg(Logging::printable(target));
    QFile::remove(arriving);
    return Fetched::NotWritten;
}

FileListSync::Outcome FileListSync::giveUp(const QString &code, const QString &label)
{
    msgBox(DownloadCycle::connectionMessage(code));
    Acquisition::InterrompiCiclo = true;
    status(label);
    if (m_view)
        m_view->setStopButtonVisible(false);
    return Outcome::Failed;
}

FileListSync::Outcome FileListSync::run()
{
    // "Download In Corso..." while the list and its files come, whatever ends the run.
    if (m_view)
        m_view->setWalkRunning(true);
    const Outcome outcome = walk();
    if (m_view)
        m_view->setWalkRunning(false);
    return outcome;
}

FileListSync::Outcome FileListSync::walk()
{
    const Steps &steps = stepsOf(m_kind);
    m_fetched.clear();
    status(QStringLiteral("Collegamento con il server in corso..."));
    if (m_hooks.setCaption)
        m_hooks.setCaption(text(steps.caption));
    if (m_view)
        m_view->setStopButtonVisible(true);

    // A stop pressed while the listings came holds the list back too.
    if (m_stop)
        return walkEnded(steps);
    const QString listCopy = AppPaths::path(text(steps.listCopy));
    if (fetch(Server::url(text(steps.serverFolder) + QStringLiteral("lista.txt")), listCopy)
        != Fetched::Done)
        return m_stop ? walkEnded(steps) : giveUp(text(steps.listCode), text(steps.listFailed));
    QFile list(listCopy);
    if (!list.open(QIODevice::ReadOnly)) {
        msgBox(missingListMessage());
        return Outcome::NoList;
    }
    const QStringList names = readList(list.readAll());
    list.close();

    bool failed = false;
    for (const QString &name : names) {
        if (m_stop)
            break;
        walkName(name, steps, &failed);
        if (failed)
            return Outcome::Failed;
    }
    return walkEnded(steps);
}

FileListSync::Outcome FileListSync::walkEnded(const Steps &steps)
{
    if (m_kind == Kind::Highlights)
        Status::download(QString());
    status(text(steps.done));
    if (m_view)
        m_view->setStopButtonVisible(false);
    // New channel files bring their logos: the views that show the channels follow.
    if (m_kind == Kind::ChannelFiles)
        ListingsChanges::announceChannelsChanged();
    if (m_hooks.finished)
        m_hooks.finished();
    return Outcome::Completed;
}

void FileListSync::walkName(const QString &name, const Steps &steps, bool *failed)
{
    if (name.isEmpty())
        return;
    const QString folder = AppPaths::path(text(steps.folder));
    const QString target = targetIn(folder, name);
    if (target.isEmpty()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("elenco del server: il nome \"%1\" non e' un file della cartella "
                              "e viene saltato")
                   .arg(Logging::printable(name));
        return;
    }
    if (isPresent(folder, name))
        return;

    status(text(steps.fetching));
    if (m_kind == Kind::Highlights) {
        Status::download(name);
    }
    const QString serverFolder = text(steps.serverFolder);
    // The name is the file's name on the server too: "%2F" or "#" in it are characters of the
    // name, not an escape or the start of a fragment.
    const QString remote = QString::fromLatin1(QUrl::toPercentEncoding(name));
    switch (fetch(Server::url(serverFolder + remote), target)) {
    case Fetched::Done:
        break;
    case Fetched::NotFetched:
        // After the stop button the walk just ends.
        if (m_stop)
            return;
        giveUp(text(steps.fileCode), text(steps.fileFailed));
        *failed = true;
        return;
    case Fetched::NotWritten:
        // Something in the folder stands in the way of this one file (the log says which):
        // the files listed after it still come.
        return;
    }

    if (m_kind == Kind::Highlights) {
        if (m_hooks.pageFetched)
            m_hooks.pageFetched();
        return;
    }

    // A channel file is named after its channel: its logo comes with it, under the channel's
    // code. A channel the table does not know has no code (the lookup said so) and no logo.
    QString channel = name;
    if (channel.endsWith(u".orv", Qt::CaseInsensitive))
        channel.chop(4);
    const ChannelCode lookup = LEGGI_CODICE_TV(channel);
    if (lookup.outcome == ChannelCode::Outcome::UnknownChannel)
        msgBox(unknownChannelMessage());
    const QString &code = lookup.code;
    if (!lookup.found() || code.isEmpty()) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("file di canale %1: il canale non ha un codice, il logo non viene "
                              "scaricato")
                   .arg(Logging::printable(name));
        return;
    }
    const QString logo = code + QStringLiteral(".gif");
    if (fetch(Server::url(serverFolder + logo),
              AppPaths::path(QStringLiteral("\\loghitv\\") + logo))
            != Fetched::Done
        && !m_stop) {
        giveUp(QStringLiteral("(P6)"), QStringLiteral("Download Nuovo Logo TV Interrotto."));
        *failed = true;
    }
}
