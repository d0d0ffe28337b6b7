#include "app/Log.h"
#include "app/Settings.h"
#include "app/SettingsKeys.h"
#include "app/fileRead.h"

#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

const QString s_probeSuffix = QStringLiteral("kelppath");

// Where the store keeps kelp's file, whatever QSettings::setPath chose, without
// opening it: a store of a format of our own reads only the files of its own
// suffix, which no one makes.
QString settingsFilePath()
{
    static const QSettings::Format s_probe = QSettings::registerFormat(
        s_probeSuffix, [](QIODevice&, QSettings::SettingsMap&) { return true; },
        [](QIODevice&, const QSettings::SettingsMap&) { return true; });
    QString path = QSettings(s_probe, QSettings::UserScope, QStringLiteral("velomar"), QStringLiteral("kelp")).fileName();
    path.chop(s_probeSuffix.size());
    return path + QStringLiteral("ini");
}

// Each file refused is reported once; a file may come right again.
QSet<QString> s_refusedFiles;

// Why the file may not be read or written, or nothing. A file that is not
// there yet is created by the first write; a link must lead to a regular file.
std::optional<QString> refusalOf(const QString& path)
{
    QString message;
    switch (checkRegularFile(path, g_maxSettingsFileBytes, message)) {
    case FileRefusal::None:
        if (QFileInfo(path).isReadable())
            return std::nullopt;
        return QObject::tr("The settings file '%1' cannot be read.").arg(path);
    case FileRefusal::Missing:
        if (!QFileInfo(path).isSymLink())
            return std::nullopt;
        return QObject::tr("The settings file '%1' is a link to nothing.").arg(path);
    case FileRefusal::NotRegular:
        return QObject::tr("The settings file '%1' is not a regular file.").arg(path);
    default:
        return message;
    }
}

QString fontKey(const QString& name, const char* part)
{
    return QStringLiteral("fonts/%1.%2").arg(name, QLatin1String(part));
}

bool s_writeFailureReported = false;

// A finite number the stored value stands for: a typed number, or text that
// reads as one.
std::optional<double> storedNumber(const QVariant& value)
{
    bool ok = false;
    double number = 0;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> numberInRange(const QVariant& value, const SettingsRange& range)
{
    const std::optional<double> number = storedNumber(value);
    if (number && (*number < range.min || *number > range.max))
        return std::nullopt;
    return number;
}

// The stored value as the global's type, or nothing when kelp cannot use it.
template <typename T>
std::optional<T> usableValue(const QVariant& value, const SettingsRange& range);

template <>
std::optional<bool> usableValue(const QVariant& value, const SettingsRange&)
{
    // The store writes true and false; 1 and 0 mean the same.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.userType() == QMetaType::QString ? value.toString().trimmed() : QString();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = storedNumber(value);
    if (number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

template <>
std::optional<int> usableValue(const QVariant& value, const SettingsRange& range)
{
    const std::optional<double> number = numberInRange(value, range);
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

template <>
std::optional<float> usableValue(const QVariant& value, const SettingsRange& range)
{
    // Compared as floats: a step of 0.01 is stored as a little less than 0.01.
    const std::optional<double> number = storedNumber(value);
    if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
        return std::nullopt;
    const float stored = float(*number);
    if (stored < float(range.min) || stored > float(range.max))
        return std::nullopt;
    return stored;
}

template <>
std::optional<QString> usableValue(const QVariant& value, const SettingsRange&)
{
    // Unquoted text with a comma reads as a list: which part was meant is
    // anyone's guess.
    if (value.userType() != QMetaType::QString && value.userType() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toString();
}

template <>
std::optional<QStringList> usableValue(const QVariant& value, const SettingsRange& range)
{
    QStringList list;
    if (value.userType() == QMetaType::QStringList)
        list = value.toStringList();
    else if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray)
        list = value.toString().isEmpty() ? QStringList() : QStringList(value.toString());
    else
        return std::nullopt;
    if (list.size() > range.max)
        list.erase(list.begin() + int(range.max), list.end());
    return list;
}

template <>
std::optional<QColor> usableValue(const QVariant& value, const SettingsRange&)
{
    // Typed colours, and text that names one (#rrggbb, #aarrggbb, red).
    if (value.userType() != QMetaType::QColor && value.userType() != QMetaType::QString)
        return std::nullopt;
    const QColor color = value.value<QColor>();
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// Reads key into *global when the file holds a usable value; a missing key
// leaves the global as it is, and so, with a WARNING, does an unusable one.
template <typename T>
void readKey(QSettings& settings, const QString& key, T* global, const SettingsRange& range = {})
{
    const QVariant stored = settings.value(key);
    if (!stored.isValid())
        return;
    if (const std::optional<T> value = usableValue<T>(stored, range))
        *global = *value;
    else
        reportUnusableSetting(key);
}

} // namespace

std::unique_ptr<QSettings> openSettingsFile()
{
    const QString path = settingsFilePath();
    if (const std::optional<QString> refusal = refusalOf(path)) {
        if (!s_refusedFiles.contains(path)) {
            s_refusedFiles.insert(path);
            g_log.log(LL_WARNING, QObject::tr("%1 The program runs on its default settings and leaves the file "
                                              "as it is.").arg(*refusal));
        }
        return nullptr;
    }
    s_refusedFiles.remove(path);
    // The file alone, without the organisation's and the system's files the
    // store would fall back on.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void reportUnusableSetting(const QString& key)
{
    g_log.log(LL_WARNING, QObject::tr("The settings file holds a value for '%1' that cannot be used; "
                                      "its default is used instead.").arg(key));
}

void readFont(QSettings* settings, QFont* font, const QString& name)
{
    QString family = QStringLiteral("Sans");
    int size = 10;
    if (settings) {
        readKey(*settings, fontKey(name, "family"), &family);
        readKey(*settings, fontKey(name, "size"), &size, g_settingsFontPointSizes);
    }
    *font = QFont(family, size);
}

void writeFont(QSettings* settings, const QFont* font, const QString& name)
{
    settings->setValue(fontKey(name, "family"), font->family());
    settings->setValue(fontKey(name, "size"), font->pointSize());
}

void readSettings()
{
    const std::unique_ptr<QSettings> settings = openSettingsFile();
    // The current value is the fallback: at start-up, the default. The fonts'
    // defaults come from the reading.
    if (settings) {
        for (const SettingsKey& entry : settingsKeys()) {
            std::visit([&](auto* global) { readKey(*settings, QLatin1String(entry.key), global, entry.range); },
                       entry.global);
        }
    }
    for (const SettingsFont& entry : settingsFonts())
        readFont(settings.get(), entry.font, QLatin1String(entry.name));
}

void writeSettings()
{
    const std::unique_ptr<QSettings> settings = openSettingsFile();
    if (!settings)
        return;
    for (const SettingsKey& entry : settingsKeys()) {
        const QString key = QLatin1String(entry.key);
        // Typed values, so floats and colours keep the store's own encoding.
        std::visit([&](const auto* global) {
            settings->setValue(key, QVariant::fromValue(*global));
        }, entry.global);
    }
    for (const SettingsFont& entry : settingsFonts())
        writeFont(settings.get(), entry.font, QLatin1String(entry.name));

    // The program goes on with the values in memory; the user should still
    // learn that they will not outlive this run, once rather than at every
    // spin box step.
    settings->sync();
    if (settings->status() != QSettings::AccessError) {
        s_writeFailureReported = false;
    } else if (!s_writeFailureReported) {
        s_writeFailureReported = true;
        g_log.log(LL_WARNING, QObject::tr("Could not write the settings file %1; "
                                          "changed preferences are kept only until the program exits.")
                                  .arg(settings->fileName()));
    }
}

void rebuildSettingsFonts()
{
    for (const SettingsFont& entry : settingsFonts())
        *entry.font = QFont(entry.font->family(), entry.font->pointSize());
}

QStringList readSettingsList(const QString& key)
{
    const std::unique_ptr<QSettings> settings = openSettingsFile();
    return settings ? settings->value(key).toStringList() : QStringList();
}

void writeSettingsList(const QString& key, const QStringList& values)
{
    if (const std::unique_ptr<QSettings> settings = openSettingsFile())
        settings->setValue(key, values);
}

QString settingsFolder()
{
    return QFileInfo(settingsFilePath()).absolutePath();
}
