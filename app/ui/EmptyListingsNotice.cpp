/*
 * Builds a centred message with a download button and decides when a view should show it. The
 * button only starts the download through the registered view, and listingsEmpty() asks the table
 * anew at each call.
 */
#include "app/ui/EmptyListingsNotice.h"

#include "app/Tables.h"
#include "app/Views.h"
#include "platform/Logging.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyListingsNotice::EmptyListingsNotice(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EmptyListingsNotice"));
    LabVuoto = new QLabel(text(), this);
    LabVuoto->setObjectName(QStringLiteral("LabVuoto"));
    LabVuoto->setWordWrap(true);
    LabVuoto->setAlignment(Qt::AlignCenter);
    QFont bold = LabVuoto->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LabVuoto->setFont(bold);
    CmdScarica = new QPushButton(QStringLiteral("Scarica"), this);
    CmdScarica->setObjectName(QStringLiteral("CmdScarica"));
    // The view is looked up at each click, so it may be registered after this widget is built;
    // with none, the click does nothing.
    connect(CmdScarica, &QPushButton::clicked, this, [] {
        // The view fills itself when the download announces the new listings.
        if (DownloadView *download = Views::download())
            download->download();
    });
    auto *column = new QVBoxLayout(this);
    // Equal stretches above and below keep text and button in the middle.
    column->addStretch(1);
    column->addWidget(LabVuoto);
    column->addWidget(CmdScarica, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QString EmptyListingsNotice::text()
{
    return QStringLiteral("Nessun palinsesto scaricato: premi Scarica per scaricare i programmi");
}

bool EmptyListingsNotice::listingsEmpty()
{
    DbError error;
    const std::optional<bool> any = ProgrammiTable::hasProgrammes(&error);
    if (!any)
        qCWarning(lcApp).noquote() << "EmptyListingsNotice:" << error.text();
    // An empty optional does not equal false, so a failed read is logged and returns false, not
    // "empty".
    return any == false;
}
