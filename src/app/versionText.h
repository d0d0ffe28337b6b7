#ifndef VERSIONTEXT_H
#define VERSIONTEXT_H

#include <QString>

#include <array>
#include <optional>

// The running version as "major.minor.patch".
QString kelpVersionText();

using VersionNumbers = std::array<int, 3>;

// Up to three whole numbers joined by dots, blanks around the text ignored,
// missing ones 0: "2" is 2.0.0 and "2.0.013" is 2.0.13. Anything else has no
// value.
std::optional<VersionNumbers> parseVersionText(const QString& text);

#endif
