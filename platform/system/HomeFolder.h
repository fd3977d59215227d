#pragma once

#include <QString>

// The user's home folder, without a trailing separator: $HOME when it names
// an absolute path, else the one the password database records for the
// user (a service or a cron job often runs without HOME, and "/" is nobody's
// home). Empty when neither gives one. On Windows Qt's home path.
QString HomeFolder();
