#pragma once

#include "TestProgramFolder.h"

#include <QByteArray>
#include <QFile>

/**
 * A program folder for the tray program: besides the settings, the autostart entry lives inside
 * it (XDG_CONFIG_HOME points at its "xdg" folder while it exists).
 */
class MonitorFolder : public TestProgramFolder
{
public:
    explicit MonitorFolder(Rows rows = EmptyTables)
        : TestProgramFolder(rows)
        , m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(filePath("xdg")));
    }
    ~MonitorFolder() { qputenv("XDG_CONFIG_HOME", m_savedConfig); }

private:
    QByteArray m_savedConfig;
};
