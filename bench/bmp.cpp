// Decoding a large 24-bit BMP with our reader against QImage's reader of the
// same file, in the same run. Goal: no slower than QImage.
#include "benchGoal.h"
#include "benchSetup.h"

#include "geometry/CBitmap.h"

#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// A 24-bit bottom-up file with a colour gradient, so no reader can take a
// short cut on uniform data.
QByteArray makeBmp(int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    const quint32 dataSize = quint32(stride) * quint32(height);
    QByteArray bytes(54 + int(dataSize), '\0');
    auto put16 = [&](int at, quint16 v) { bytes[at] = char(v); bytes[at + 1] = char(v >> 8); };
    auto put32 = [&](int at, quint32 v) { for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i)); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    char* data = bytes.data() + 54;
    for (int y = 0; y < height; ++y) {
        char* row = data + y * stride;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = char(x);
            row[x * 3 + 1] = char(y);
            row[x * 3 + 2] = char(x ^ y);
        }
    }
    return bytes;
}

template <typename F>
double msOf(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QCoreApplication> setup(argc, argv);
    const int side = 4096;
    const QTemporaryDir& dir = setup.folder();
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeBmp(side, side)) < 0) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }

    // The readers take turns, so that a busy spell of the machine falls on both.
    bool ok = true;
    double ours = 1e30, qt = 1e30;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, msOf([&] {
            CBitmap bitmap;
            ok = ok && bitmap.Load(QFile::encodeName(path).constData()) && bitmap.width() == side;
        }));
        qt = std::min(qt, msOf([&] {
            QImage image(path);
            ok = ok && image.width() == side;
        }));
    }
    if (!ok) {
        std::fprintf(stderr, "a reader failed\n");
        return 1;
    }
    std::printf("%dx%d 24-bit BMP, best of 5\n", side, side);
    std::printf("  CBitmap::Load  %8.1f ms\n", ours);
    std::printf("  QImage         %8.1f ms\n", qt);
    std::printf("  ratio          %8.2f\n", ours / qt);
    reportGoal({"BMP decode, 4096x4096 24-bit", "QImage reading the same file", 1.0}, ours / qt);
    return 0;
}
