#ifndef UTIL_H
#define UTIL_H

#include "app/Log.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <box2d/b2_math.h>

#include <functional>
#include <string>

// Fixed display texts (translated unless noted).
QString getUnknownString();
QString getBackupsFolderString(); // folder name beside a scene, never translated
QString getUntitledString(int n);
QString getTrueFalseString(bool b);
QString getMultipleValuesString();
QString getUnsetCustomPropertyValueString();
QString getNotApplicableString();
QString getUnsupportedJointTypeString();
QString getMultipleJointTypesString();
QString getAngleUnitsDisplayString();
QString getNoBodyForImageString();
QString getNoBodyForSamplerString();

// An address as log lines show it: upper-case hexadecimal, at least eight
// digits, all of them (a pointer does not fit printf's %08X on 64 bits).
QString hexAddress(const void* pointer);

// Make text safe between apostrophes (or, for the _escapeDoubleQuotes forms,
// double quotes) of a script string literal: the script string then holds the
// original text, minus raw line feeds. Escapes already in JSON text, such as
// backslash-n inside a string value, come back unchanged.
QString sanitizeStringForJSON(QString text);
std::string sanitizeStringForJSON(std::string text);
QString sanitizeStringForJSON_escapeDoubleQuotes(QString text);
std::string sanitizeStringForJSON_escapeDoubleQuotes(std::string text);

// Time-stamped copies: dir/base.suffix becomes dir/base-YYMMDD-hhmmss.suffix
// (its modification time), and all but the newest `keep` such copies go. A
// spared copy (a file name in dir) stays whatever its time, counted first.
bool renameExistingFileAppendModifiedTime(QString path);
void deleteExtraSiblingsOfFile(QString path, int keep, const QString& spared = QString());
// Those copies of path, newest first.
QFileInfoList timeStampedSiblingsOfFile(QString path);

// Writes text to a temporary file that replaces path only once every byte is
// written and flushed to the disk, so a failure (full disk, size limit) or a
// killed process leaves the old file byte for byte. The temporary file is
// hidden beside the file, under a name of its own that fits however long the
// file's name is, and locked while written: a write that succeeds removes
// those of the file's temporary files that no write holds (left by writes
// that were killed). The file replaced keeps its permissions. A path that is
// a symbolic link stays one: the file it names is replaced. A path that is
// there and is no regular file or folder (a pipe, a device, a link to one,
// /dev/null) is written into as a shell's ">" does, never replaced; a pipe
// that no program reads from fails at once, and a reader that goes away
// fails the write ("Broken pipe"). A path naming one of this process's open
// descriptors (descriptorNamedBy) is written into that descriptor from where
// it stands, whatever it leads to (a regular file too): no temporary file,
// no rename. Links that go round fail as the system's open does. A
// read-only file (one its owner may not write, for root too) is not
// replaced, and no folder is made. False (with a message naming the path and the system's
// reason, at failureLevel, and that message in *failure when given) when not
// written.
bool writeFileAtomically(QString path, const std::string& text, int failureLevel = LL_ERROR,
                         QString* failure = nullptr);
// The same for text made while it is written: write gets a function that
// writes one piece (false once a piece failed) and returns whether all its
// pieces were given and written. A text given up on leaves the old file too
// (and no message).
using FilePieceWriter = std::function<bool(const char* text, size_t size)>;
bool writeFileAtomically(QString path, const std::function<bool(const FilePieceWriter& piece)>& write,
                         int failureLevel = LL_ERROR, QString* failure = nullptr);
// path when no file of that name exists, else the first free name of the
// same folder and suffix counting on from the number that ends the base name
// (untitled1.kelp gives untitled2.kelp, level.kelp level2.kelp).
QString unusedFileName(const QString& path);
// path with suffix (".kelp") appended when its file name has none.
QString withDefaultSuffix(const QString& path, const QString& suffix);

// The file that a write to path replaces: a symbolic link stays one, and the
// file it names, through any number of links, is written (path itself when
// the links go round).
QString fileWrittenFor(const QString& path);
// The open descriptor of this process that path names: /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, /proc/<own pid>/fd/N and links
// to any of them; -1 for any other path. A result written there goes where
// the shell sent that descriptor, from where it stands.
int descriptorNamedBy(const QString& path);
// The folder that the relative names in a file written to path are taken
// from when it is read: path's own folder, or, for a descriptor of this
// process (descriptorNamedBy: /dev/stdout), the folder of the regular file
// the descriptor leads to. Where kelp cannot know where the bytes go (a pipe,
// a terminal, a file no longer there), unknownFolder.
QString folderOfWrittenFile(const QString& path, const QString& unknownFolder);
// Whether writeFileAtomically could replace path now (its folder takes the
// temporary file). Leaves nothing behind.
bool canWriteFileAtomically(QString path);

// A new folder of its own, beside the file that a write of path replaces
// (fileWrittenFor), for work that ends in that write: hidden, named and held
// as writeFileAtomically's temporary files are. It goes with what it holds
// when this goes; one that a killed process left is removed by the next
// write of path that succeeds.
class TemporaryFolderBeside
{
public:
    explicit TemporaryFolderBeside(const QString& path);
    ~TemporaryFolderBeside();
    TemporaryFolderBeside(const TemporaryFolderBeside&) = delete;
    TemporaryFolderBeside& operator=(const TemporaryFolderBeside&) = delete;

    // Empty when no folder could be made; failure() then gives the system's reason.
    const QString& path() const { return m_path; }
    const QString& failure() const { return m_failure; }

private:
    QString m_path;
    QString m_failure;
    int m_fd = -1;
};

// The largest scene file (a scene given to open, or an object's sub-scene)
// that is read: 256 MiB, over a hundred times the text of a scene with a
// hundred thousand bodies, while its parsed form stays within a few GiB.
constexpr qint64 g_maxSceneFileBytes = qint64(256) * 1024 * 1024;

// A UTF-8 name relative to the document's folder ("." without a document),
// cleaned; an absolute name is only cleaned.
QString resolvedFilename(QString documentFile, std::string name);

// All UTF-8 bytes of the text, a zero character included.
std::string convertQStringToUTF8String(QString text);

bool isAcceptableSuffixForObjectFile(QString suffix);
bool isAcceptableSuffixForImageFile(QString suffix);
bool isAcceptableSuffixForSamplerOutputFile(QString suffix);

// File dialog filters: "<title> (*.a *.b);;A files (*.a);;B files (*.b)".
QString getImageFormatsFilterString(const QString& title, const QList<QByteArray>& formats);
QString getReadableImageFormatsString();
QString getWriteableImageFormatsString();
QString getReadableObjectFormatsString();

// "x, y": exactly two comma-separated finite numbers, each read as
// readRealText reads it.
bool parseVectorValueText(const QString& text, b2Vec2& value);

bool scriptContainsMainFunction(QString script);

#endif
