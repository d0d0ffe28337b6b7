#ifndef SETTINGSKEYS_H
#define SETTINGSKEYS_H

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <limits>
#include <variant>
#include <vector>

// The values a stored number may take; for a list, max is the most entries
// kept. A stored number outside it, or one that is no number, is not used.
struct SettingsRange
{
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

// One stored global and its key in the settings file. Reading and writing both
// walk this one table, so a key cannot differ between the two.
struct SettingsKey
{
    const char* key;
    std::variant<bool*, int*, float*, QString*, QStringList*, QColor*> global;
    // Numbers and lists; unbounded, a number may be any its type holds.
    SettingsRange range = {};
};

// Stored sizes of windows, table columns and panes, in pixels: no window may
// be larger. A window is fitted to the screen besides.
constexpr SettingsRange g_settingsPixelExtents = { 0, 32767 };

// The point sizes a stored font may have: a font a thousand pixels high
// already fills a panel, and larger ones take their glyphs' memory.
constexpr SettingsRange g_settingsFontPointSizes = { 1, 500 };

// A font stored under "fonts/<name>.family" and "fonts/<name>.size".
struct SettingsFont
{
    const char* name;
    QFont* font;
};

const std::vector<SettingsKey>& settingsKeys();
const std::vector<SettingsFont>& settingsFonts();

#endif
