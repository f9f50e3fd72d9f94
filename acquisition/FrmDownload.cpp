#include "acquisition/FrmDownload.h"

#include "acquisition/FormParts.h"
#include "app/ui/ElidingLabel.h"
#include "app/ui/SplashWindows.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <limits>

namespace {

// The window's size in twips; Frame5 lies to the right of it.
constexpr int kWidth = 6600;
constexpr int kHeight = 3600;

/** A single-line field of the programme record: any length, as the page script fills it. */
QLineEdit *recordField(QWidget *parent, const char *name, const QRect &where)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setGeometry(where);
    return field;
}

} // namespace

using FormParts::label;
using FormParts::progressBar;
using FormParts::twipsRect;

FrmDownload::FrmDownload()
    : FormWindow(FormParts::placement())
{
    setObjectName(QStringLiteral("FrmDownload"));
    setWindowTitle(QStringLiteral("Scaricamento Nuovi Programmi Televisivi"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("Picture1"));
    area->setFixedSize(Twips::toPixels(kWidth), Twips::toPixels(kHeight));
    column->addWidget(area);

    Label1 = label(area, "Label1", QStringLiteral("Collegamento con il server in corso..."),
                   twipsRect(120, 120, 6360, 300));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    Image1 = label(area, "Image1", {}, twipsRect(120, 540, 1200, 720));
    Image1->setAlignment(Qt::AlignCenter);
    Label9 = label(area, "Label9", {}, twipsRect(1440, 540, 2400, 300));
    Label9->setFont(bold);
    // Beside the stop button the notice may need two lines.
    Label8 = label(area, "Label8", QStringLiteral("Download In Corso... Attendere !"),
                   twipsRect(1440, 900, 2700, 540));
    Label8->setWordWrap(true);
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = new QPushButton(QStringLiteral("Interrompi Download"), area);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(4200, 600, 2280, 480));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &FrmDownload::Command1_Click);

    // What did not come, at the end, where the running texts stood: it may name every channel
    // with its days, so it wraps inside its box and scrolls, and the window keeps its size.
    TxtMancanti = new QPlainTextEdit(area);
    TxtMancanti->setObjectName(QStringLiteral("TxtMancanti"));
    TxtMancanti->setReadOnly(true);
    TxtMancanti->setGeometry(twipsRect(120, 540, 6360, 900));
    TxtMancanti->hide();

    ProgressBar2 = progressBar(area, "ProgressBar2", twipsRect(120, 1500, 6360, 285));
    ProgressBar1 = progressBar(area, "ProgressBar1", twipsRect(120, 1920, 6360, 285));

    // The byte counts get the room of the row: a long download counts past a million KBytes.
    Label5 = label(area, "Label5", QStringLiteral("Bytes :"), twipsRect(120, 2460, 900, 285));
    Label2 = label(area, "Label2", {}, twipsRect(1020, 2460, 2100, 285));
    Label4 = label(area, "Label4", QStringLiteral("Totale :"), twipsRect(3180, 2460, 900, 285));
    Label3 = label(area, "Label3", {}, twipsRect(4080, 2460, 2400, 285));
    Label7 = label(area, "Label7", QStringLiteral("Velocita' :"), twipsRect(120, 2880, 900, 285));
    Label6 = label(area, "Label6", {}, twipsRect(1020, 2880, 2400, 285));

    buildRecordFields();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // A text longer than the bar (the days that did not come) shows what fits and the rest on
    // the pointer: the bar never widens the window.
    m_panel1 = new ElidingLabel(StatusBar1);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(m_panel1, 1);
    column->addWidget(StatusBar1);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Status::setDownloadSink(this);
    follow(DownloadService::instance());
}

void FrmDownload::follow(DownloadService *service)
{
    connect(service, &DownloadService::statusLineChanged, this, &FrmDownload::setStatusLine);
    connect(service, &DownloadService::logoChanged, this, &FrmDownload::showLogo);
    connect(service, &DownloadService::dayLabelChanged, this, &FrmDownload::setDayLabel);
    connect(service, &DownloadService::stopButtonVisibleChanged, this,
            &FrmDownload::setStopButtonVisible);
    connect(service, &DownloadService::walkRunningChanged, this, &FrmDownload::setWalkRunning);
    connect(service, &DownloadService::captionChanged, this, &QWidget::setWindowTitle);
    connect(service, &DownloadService::barRangeChanged, this, &FrmDownload::setBarRange);
    connect(service, &DownloadService::barValueChanged, this, &FrmDownload::setBarValue);
    connect(service, &DownloadService::barFilled, this, &FrmDownload::fillBar);
    connect(service, &DownloadService::transferLabelsChanged, this,
            &FrmDownload::showTransferLabels);
    connect(service, &DownloadService::walkEnded, this,
            [this](DownloadCycle::End, bool nothingNew, const QString &missing) {
                // The day label and the running notice are cleared by now: the notice's place
                // says that nothing new came, or what did not come takes the place of the logo
                // and the running texts.
                if (nothingNew)
                    Label8->setText(nothingNewText());
                if (!missing.isEmpty()) {
                    TxtMancanti->setPlainText(missing);
                    showMissing(true);
                }
            });
    // What a request's listings missed stays until the next request starts.
    connect(service, &DownloadService::started, this, [this] {
        TxtMancanti->clear();
        showMissing(false);
    });
    connect(service, &DownloadService::finished, this, &FrmDownload::closeIfAsked);
}

QString FrmDownload::nothingNewText()
{
    return QStringLiteral("Nessun nuovo programma da scaricare");
}

FrmDownload::~FrmDownload()
{
    if (Status::downloadSink() == this)
        Status::setDownloadSink(nullptr);
}

void FrmDownload::buildRecordFields()
{
    // The record lives in the window but outside what the user sees: to the right of the area.
    Frame5 = new QGroupBox(QStringLiteral("Informazioni Importate"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setGeometry(twipsRect(kWidth + 600, 0, 5400, 3600));
    // Hidden as well, whatever size the window takes.
    Frame5->hide();

    const struct
    {
        int index;
        const char *caption;
    } ticks[] = {{0, "Codice :"}, {1, "Ora :"},          {2, "Titolo :"},   {3, "Web Link :"},
                 {4, "Tipo :"},   {5, "Informazioni :"}, {13, "Immagini :"}};
    int top = 300;
    for (const auto &tick : ticks) {
        auto *box = new QCheckBox(QString::fromLatin1(tick.caption), Frame5);
        box->setObjectName(QStringLiteral("Check1_%1").arg(tick.index));
        box->setGeometry(twipsRect(120, top, 1500, 285));
        Check1[size_t(tick.index)] = box;
        top += 360;
    }
    TxtCode = recordField(Frame5, "TxtCode", twipsRect(1680, 300, 3600, 285));
    TxtHour = recordField(Frame5, "TxtHour", twipsRect(1680, 660, 3600, 285));
    TxtTitle = recordField(Frame5, "TxtTitle", twipsRect(1680, 1020, 3600, 285));
    TxtLink = recordField(Frame5, "TxtLink", twipsRect(1680, 1380, 3600, 285));
    TxtType = recordField(Frame5, "TxtType", twipsRect(1680, 1740, 3600, 285));
    TxtUserComments = new QPlainTextEdit(Frame5);
    TxtUserComments->setObjectName(QStringLiteral("TxtUserComments"));
    TxtUserComments->setGeometry(twipsRect(1680, 2100, 3600, 540));
    TxtCover = recordField(Frame5, "TxtCover", twipsRect(1680, 2760, 2400, 285));
    ImgCover = label(Frame5, "ImgCover", {}, twipsRect(4200, 2760, 1080, 720));
    ImgCover->setScaledContents(true);
}

void FrmDownload::formLoad()
{
    FormParts::stopHoverCards();
}

void FrmDownload::formActivate()
{
    FormParts::stopHoverCards();
}

bool FrmDownload::start(const QList<DownloadService::Job> &jobs)
{
    return DownloadService::instance()->start(jobs);
}

bool FrmDownload::isRunning() const
{
    return DownloadService::instance()->isRunning();
}

void FrmDownload::closeIfAsked()
{
    if (m_closeWhenDone && !isRunning()) {
        m_closeWhenDone = false;
        close();
    }
}

void FrmDownload::Command1_Click()
{
    DownloadService::instance()->stop();
}

void FrmDownload::setStatusLine(const QString &text)
{
    Label1->setText(text);
}

void FrmDownload::setDayLabel(const QString &text)
{
    Label9->setText(text);
}

void FrmDownload::setStopButtonVisible(bool visible)
{
    Command1->setVisible(visible);
}

bool FrmDownload::queryClose()
{
    if (!isRunning())
        return true;
    // The running download holds on to the window: stop it (and what the request would do
    // after it), and close once it has ended.
    DownloadService::instance()->stopRequest();
    m_closeWhenDone = true;
    return false;
}

void FrmDownload::showLogo(const QString &path)
{
    QPixmap logo;
    if (logo.load(path))
        Image1->setPixmap(logo);
}

void FrmDownload::setWalkRunning(bool running)
{
    Label8->setText(running ? QStringLiteral("Download In Corso... Attendere !") : QString());
    if (!running)
        Label9->clear();
    // What the listings missed shows between the request's walks (the highlights follow),
    // never over the running texts and the stop button.
    showMissing(!running);
}

void FrmDownload::showMissing(bool shown)
{
    const bool listed = shown && !TxtMancanti->toPlainText().isEmpty();
    TxtMancanti->setVisible(listed);
    Image1->setVisible(!listed);
}

bool FrmDownload::escapePressed()
{
    // While the download runs Esc leaves it alone: the stop button and the close box stop it.
    if (isRunning())
        return false;
    closeWindow();
    return true;
}

QProgressBar *FrmDownload::barOf(Bar bar) const
{
    return bar == Bar::Channels ? ProgressBar2 : ProgressBar1;
}

void FrmDownload::setBarRange(Bar bar, int minimum, int maximum)
{
    setProgressRange(barOf(bar), minimum, maximum);
}

void FrmDownload::setBarValue(Bar bar, int value)
{
    setProgressValue(barOf(bar), value);
}

void FrmDownload::fillBar(Bar bar)
{
    QProgressBar *b = barOf(bar);
    b->setValue(b->maximum());
}

void FrmDownload::showTransferLabels(const QString &fileBytes, const QString &totalBytes,
                                     const QString &speed)
{
    // A null text is a label that did not change.
    if (!fileBytes.isNull())
        showFileBytes(fileBytes);
    if (!totalBytes.isNull())
        showTotalBytes(totalBytes);
    if (!speed.isNull())
        showSpeed(speed);
}

void FrmDownload::showFileBytes(const QString &text)
{
    Label2->setText(text);
}

void FrmDownload::showTotalBytes(const QString &text)
{
    Label3->setText(text);
}

void FrmDownload::showSpeed(const QString &text)
{
    Label6->setText(text);
}

void FrmDownload::setPanelText(int panel, const QString &text)
{
    if (panel == 1)
        m_panel1->setText(text);
}

QString FrmDownload::panelText(int panel) const
{
    return panel == 1 ? m_panel1->text() : QString();
}
