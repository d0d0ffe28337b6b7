#ifndef VERSIONTEXT_H
#define VERSIONTEXT_H

#include <QString>

#include <array>
#include <optional>

// The running version as "major.minor.patch".
QString kelpVersionText();

using VersionNumbers = std::array<int, 3>;

// The whole numbers a version text starts with, up to three joined by dots,
// blanks in front ignored, missing ones 0: "2" is 2.0.0, "2.0.013" is 2.0.13
// and "1.0 beta" is 1.0.0. None when it starts with no number (or one too
// large for an int).
std::optional<VersionNumbers> leadingVersionNumbers(const QString& text);

// Whether the server's latest version is newer than the running one. Only
// what can be compared is: the leading numbers of both ("1.0 beta" against
// 0.1.0 is newer, "0.1.0 beta" is not); a text without any is newer when it
// differs at all.
bool isNewerVersion(const QString& latest, const QString& running);

#endif
