#ifndef SETTINGSKEYS_H
#define SETTINGSKEYS_H

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// One stored global and its key in the settings file. Reading and writing both
// walk this one table, so a key cannot differ between the two.
struct SettingsKey
{
    const char* key;
    std::variant<bool*, int*, float*, QString*, QStringList*, QColor*> global;
};

// A font stored under "fonts/<name>.family" and "fonts/<name>.size".
struct SettingsFont
{
    const char* name;
    QFont* font;
};

const std::vector<SettingsKey>& settingsKeys();
const std::vector<SettingsFont>& settingsFonts();

#endif
