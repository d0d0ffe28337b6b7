#ifndef FILENAMECODEC_H
#define FILENAMECODEC_H

#include <QTextCodec>

// To the system a file name is bytes, and not every name is valid UTF-8. The
// toolkit turns the bytes of file names, arguments and environment variables
// into text through the locale's codec, and back; its UTF-8 replaces each
// invalid byte, so that such a file could be named but never found. This
// codec reads valid UTF-8 as UTF-8 and keeps each other byte as a lone
// surrogate (U+DC80 to U+DCFF), which it writes back as that byte.
class FileNameCodec : public QTextCodec
{
public:
    QByteArray name() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;
};

// Makes a FileNameCodec the locale's codec where that codec is UTF-8; before
// the application object exists, which reads the arguments through it.
void installFileNameCodec();

#endif
