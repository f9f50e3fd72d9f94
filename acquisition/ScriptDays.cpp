#include "acquisition/ScriptDays.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/FrmDownload.h"
#include "acquisition/PageSplit.h"
#include "acquisition/ScriptHost.h"
#include "acquisition/ScriptRunner.h"
#include "acquisition/ScriptsTV.h"
#include "acquisition/UrlFetch.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>

namespace Acquisition {

namespace {

/** The page and text fetchers of the engine over the download window's URL fetch. */
class DownloadFetchers : public ScriptFetchers
{
public:
    explicit DownloadFetchers(UrlFetch *fetch)
        : m_fetch(fetch)
    {}
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override
    {
        return m_fetch && m_fetch->SCARICA_PAGINA_WEB(url, fileName);
    }
    QString SCARICA_TESTO_WEB(const QString &url) override
    {
        if (!m_fetch)
            return {};
        m_fetch->SCARICA_TESTO_WEB(url);
        return m_fetch->TestoWeb;
    }
    void SPEZZA_RIGHE_PAGINA() override { PageSplit::SPEZZA_RIGHE_PAGINA(); }
    void SPEZZA_RIGHE_PAGINA_WEB() override { PageSplit::SPEZZA_RIGHE_PAGINA_WEB(); }

private:
    UrlFetch *m_fetch;
};

/** The programme being assembled, in the download window's hidden fields. */
class WindowRecord : public ScriptRecord, public CoverLoader
{
public:
    explicit WindowRecord(FrmDownload *window)
        : m_window(window)
    {}

    QString text(RecordField field) const override
    {
        if (!m_window)
            return {};
        if (field == RecordField::UserComments)
            return m_window->TxtUserComments->toPlainText();
        const QLineEdit *edit = line(field);
        return edit ? edit->text() : QString();
    }
    void setText(RecordField field, const QString &text) override
    {
        if (!m_window)
            return;
        if (field == RecordField::UserComments)
            m_window->TxtUserComments->setPlainText(text);
        else if (QLineEdit *edit = line(field))
            edit->setText(text);
    }
    bool isTaken(RecordField field) const override
    {
        const QCheckBox *box = check(field);
        return box && box->isChecked();
    }
    void setTaken(RecordField field, bool taken) override
    {
        QCheckBox *box = check(field);
        if (!box)
            return;
        // A taken field shows a green caption beside its tick.
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, taken ? QColor(0, 128, 0) : QColor(Qt::black));
        box->setPalette(palette);
        box->setChecked(taken);
    }
    bool loadCover(const QString &path) override
    {
        const QPixmap picture(path);
        if (!m_window || picture.isNull())
            return false;
        m_window->ImgCover->setPixmap(picture);
        return true;
    }

private:
    QLineEdit *line(RecordField field) const
    {
        switch (field) {
        case RecordField::Code:
            return m_window->TxtCode;
        case RecordField::Hour:
            return m_window->TxtHour;
        case RecordField::Title:
            return m_window->TxtTitle;
        case RecordField::Link:
            return m_window->TxtLink;
        case RecordField::Type:
            return m_window->TxtType;
        case RecordField::Cover:
            return m_window->TxtCover;
        case RecordField::UserComments:
            break;
        }
        return nullptr;
    }
    QCheckBox *check(RecordField field) const
    {
        return m_window ? m_window->Check1[size_t(field)] : nullptr;
    }

    QPointer<FrmDownload> m_window;
};

} // namespace

void runScriptDay(const ScriptDay &day)
{
    DownloadFetchers fetchers(day.fetch);
    FrmDownload *window = WindowRegistry::ifLoaded<FrmDownload>();
    WindowRecord windowRecord(window);
    HeadlessScriptRecord plainRecord;
    HeadlessCoverLoader plainCovers;
    ProgrammiWriter rows;
    ScriptHost host;
    host.fetchers = &fetchers;
    host.record = window ? static_cast<ScriptRecord *>(&windowRecord) : &plainRecord;
    host.covers = window ? static_cast<CoverLoader *>(&windowRecord) : &plainCovers;
    host.rows = &rows;
    ScriptsTV::module().setHost(host);
    ScriptRunner().runDay(day.day, day.channel, day.fileScript);
    // The host's parts live only as long as this day.
    ScriptsTV::module().setHost({});
}

} // namespace Acquisition
