#pragma once

#include <QIcon>

/** The tray program's icon, drawn here: a small television with a clock hand on its screen. */
QIcon monitorIcon();
