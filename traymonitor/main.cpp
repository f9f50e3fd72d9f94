#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrvanelMonitor"));
    QApplication::setOrganizationName(QStringLiteral("Orvanel"));
    return 0;
}
