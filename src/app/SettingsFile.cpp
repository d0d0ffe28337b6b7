#include "app/Log.h"
#include "app/Settings.h"
#include "app/SettingsKeys.h"

#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QVariant>

#include <type_traits>

namespace {

// Each call opens its own store; releasing it writes the pending changes.
QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("velomar"), QStringLiteral("kelp"));
}

QString fontKey(const QString& name, const char* part)
{
    return QStringLiteral("fonts/%1.%2").arg(name, QLatin1String(part));
}

bool s_writeFailureReported = false;

} // namespace

void readFont(QSettings* settings, QFont* font, const QString& name)
{
    const QString family = settings->value(fontKey(name, "family"), QStringLiteral("Sans")).toString();
    const int size = settings->value(fontKey(name, "size"), 10).toInt();
    *font = QFont(family, size);
}

void writeFont(QSettings* settings, const QFont* font, const QString& name)
{
    settings->setValue(fontKey(name, "family"), font->family());
    settings->setValue(fontKey(name, "size"), font->pointSize());
}

void readSettings()
{
    QSettings settings = openStore();
    for (const SettingsKey& entry : settingsKeys()) {
        const QString key = QLatin1String(entry.key);
        // The current value is the fallback; the answer converts the way the
        // store's value type does (text that is no number gives 0, text that
        // names no colour gives an invalid colour).
        std::visit([&](auto* global) {
            using T = std::remove_pointer_t<decltype(global)>;
            *global = settings.value(key, QVariant::fromValue(*global)).template value<T>();
        }, entry.global);
    }
    for (const SettingsFont& entry : settingsFonts())
        readFont(&settings, entry.font, QLatin1String(entry.name));
}

void writeSettings()
{
    QSettings settings = openStore();
    for (const SettingsKey& entry : settingsKeys()) {
        const QString key = QLatin1String(entry.key);
        // Typed values, so floats and colours keep the store's own encoding.
        std::visit([&](const auto* global) {
            settings.setValue(key, QVariant::fromValue(*global));
        }, entry.global);
    }
    for (const SettingsFont& entry : settingsFonts())
        writeFont(&settings, entry.font, QLatin1String(entry.name));

    // The program goes on with the values in memory; the user should still
    // learn that they will not outlive this run, once rather than at every
    // spin box step.
    settings.sync();
    if (settings.status() != QSettings::AccessError) {
        s_writeFailureReported = false;
    } else if (!s_writeFailureReported) {
        s_writeFailureReported = true;
        g_log.log(LL_WARNING, QObject::tr("Could not write the settings file %1; "
                                          "changed preferences are kept only until the program exits.")
                                  .arg(settings.fileName()));
    }
}

void rebuildSettingsFonts()
{
    for (const SettingsFont& entry : settingsFonts())
        *entry.font = QFont(entry.font->family(), entry.font->pointSize());
}

QStringList readSettingsList(const QString& key)
{
    return openStore().value(key).toStringList();
}

void writeSettingsList(const QString& key, const QStringList& values)
{
    QSettings settings = openStore();
    settings.setValue(key, values);
}

QString settingsFolder()
{
    return QFileInfo(openStore().fileName()).absolutePath();
}
