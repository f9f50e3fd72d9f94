/*
 * Shows how the processing of imported data advances, in two labels and two bars. The window does
 * none of that work: run() hands the job to the download service, whose signals, connected in the
 * constructor, drive the small setters below. Showing or activating the window stops the hover
 * cards, and activation also applies the language texts.
 */
#include "acquisition/FrmElaboraD.h"

#include "acquisition/DownloadService.h"
#include "acquisition/FormParts.h"
#include "app/Global.h"
#include "app/ui/SplashWindows.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

using FormParts::progressBar;
using FormParts::twipsRect;

namespace {

using P = LanguageTexts::Property;

// The row with a null name stands for the window itself, the other for its label.
constexpr LanguageTexts::Row kTexts[] = {
    {nullptr, P::Caption, LangEntry::ProcessingTitle},
    {"Label1", P::Caption, LangEntry::ProcessingDurations},
};

} // namespace

FrmElaboraD::FrmElaboraD()
    : FormWindow(FormParts::placement())
{
    setObjectName(QStringLiteral("FrmElaboraD"));
    setWindowTitle(QStringLiteral("Elaborazione Dati Importati"));
    setFixedSize(Twips::toPixels(5400), Twips::toPixels(1800));

    Label1 = FormParts::label(this, "Label1",
                              QStringLiteral("Elaborazione Dati Scaricati in corso..."),
                              twipsRect(120, 120, 5160, 300));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2
        = FormParts::label(this, "Label2", QStringLiteral("1/1"), twipsRect(120, 480, 5160, 300));
    ProgressBar2 = progressBar(this, "ProgressBar2", twipsRect(120, 900, 5160, 255));
    ProgressBar1 = progressBar(this, "ProgressBar1", twipsRect(120, 1320, 5160, 255));

    // With the window as receiver, Qt delivers signals emitted on another thread through the
    // window's own event loop, and drops the connections when the window is destroyed.
    DownloadService *service = DownloadService::instance();
    connect(service, &DownloadService::phaseTextChanged, this, &FrmElaboraD::setPhaseText);
    connect(service, &DownloadService::counterTextChanged, this, &FrmElaboraD::setCounterText);
    connect(service, &DownloadService::upperRangeChanged, this, &FrmElaboraD::setUpperRange);
    connect(service, &DownloadService::upperValueChanged, this, &FrmElaboraD::setUpperValue);
    connect(service, &DownloadService::lowerRangeChanged, this, &FrmElaboraD::setLowerRange);
    connect(service, &DownloadService::lowerValueChanged, this, &FrmElaboraD::setLowerValue);
    connect(service, &DownloadService::postImportBarsFilled, this, &FrmElaboraD::fillBars);
}

bool FrmElaboraD::run()
{
    return DownloadService::instance()->start({DownloadService::Job::PostImport});
}

void FrmElaboraD::showForProcessing()
{
    QPointer<FrmElaboraD> window = WindowRegistry::get<FrmElaboraD>();
    if (!window)
        return;
    window->showInFront();
    // Called directly, so the texts are set even if showing the window brings no activation.
    window->formActivate();
}

void FrmElaboraD::formLoad()
{
    FormParts::stopHoverCards();
}

void FrmElaboraD::formActivate()
{
    FormParts::stopHoverCards();
    applyLanguageTexts(kTexts);
}

void FrmElaboraD::setPhaseText(const QString &text)
{
    // This label is also in kTexts, so the phase text and the language caption share it and the
    // later one shows.
    Label1->setText(text);
}

void FrmElaboraD::setCounterText(const QString &text)
{
    Label2->setText(text);
}

void FrmElaboraD::setUpperRange(int minimum, int maximum)
{
    // The upper bar is ProgressBar2, at 900 twips from the top; ProgressBar1 lies below it at
    // 1320.
    setProgressRange(ProgressBar2, minimum, maximum);
}

void FrmElaboraD::setUpperValue(int value)
{
    setProgressValue(ProgressBar2, value);
}

void FrmElaboraD::setLowerRange(int minimum, int maximum)
{
    setProgressRange(ProgressBar1, minimum, maximum);
}

void FrmElaboraD::setLowerValue(int value)
{
    setProgressValue(ProgressBar1, value);
}

void FrmElaboraD::fillBars()
{
    // Each bar goes to its own current maximum: with a range of 0 to 40 it ends at 40.
    for (QProgressBar *bar : {ProgressBar1, ProgressBar2})
        bar->setValue(bar->maximum());
}
