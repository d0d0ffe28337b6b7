// The command-line raw export, `kelp -q -i scene.json -e out.json`, timed as a
// process against a small JsonCpp program doing the same file work: parse the
// input, then write the value in kelp's output layout (three-blank indent,
// "key" : value) to a file. The scenes are generated raw info files of 10,000
// and 40,000 dynamic bodies with one polygon each and 2,000 and 8,000
// revolute joints.
//
// Each pair runs the two processes back to back (in alternating order) and
// gives a ratio of wall time and of peak memory (ru_maxrss of the child); the
// figures are medians over the pairs, since the machine's other work slows
// single runs. The growth is the ratio at 40,000 bodies over that at 10,000.
//
// Usage: bench_export_cli [KELP] [PAIRS]  (KELP defaults to ../kelp beside
// this program's folder; an empty KELP too). bench_export_cli --baseline IN OUT is the baseline
// alone; bench_export_cli --scene BODIES OUT writes a scene.

#include "benchGoal.h"

#include <json/json.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The baseline: what a plain JsonCpp program does with the same file.
int baseline(const char* input, const char* output)
{
    std::ifstream in(input, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::CharReaderBuilder readerBuilder;
    std::unique_ptr<Json::CharReader> reader(readerBuilder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        std::fprintf(stderr, "%s: %s\n", input, errors.c_str());
        return 1;
    }
    Json::StreamWriterBuilder writerBuilder;
    writerBuilder["indentation"] = "   ";
    std::unique_ptr<Json::StreamWriter> writer(writerBuilder.newStreamWriter());
    std::ofstream out(output, std::ios::binary);
    writer->write(root, &out);
    out << '\n';
    return out.good() ? 0 : 1;
}

// A fixed sequence of reals, so that every run sees the same scene.
struct Numbers {
    uint64_t state = 0x2545F4914F6CDD1DULL;
    double next(double low, double high)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * double(state >> 11) / double(1ULL << 53);
    }
};

std::string real(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

std::string vec(double x, double y)
{
    return "{\"x\":" + real(x) + ",\"y\":" + real(y) + "}";
}

// bodies dynamic bodies in a grid, each a box or a quadrilateral of its own
// with a name and a custom value; bodies / 5 revolute joints between
// neighbours.
std::string rawScene(int bodies)
{
    Numbers n;
    std::string text = "{\"gravity\":{\"x\":0,\"y\":-10},\"allowSleep\":true,\"autoClearForces\":true,"
                       "\"positionIterations\":3,\"velocityIterations\":8,\"stepsPerSecond\":60,"
                       "\"warmStarting\":true,\"continuousPhysics\":true,\"subStepping\":false,\"body\":[";
    for (int i = 0; i < bodies; i++) {
        const double x = (i % 200) * 1.5 + n.next(-0.2, 0.2);
        const double y = (i / 200) * 1.5 + n.next(-0.2, 0.2);
        const double w = i % 3 ? 0.5 : n.next(0.3, 0.6);
        const double h = i % 3 ? 0.5 : n.next(0.3, 0.6);
        text += i ? "," : "";
        text += "{\"name\":\"body" + std::to_string(i) + "\",\"type\":2,\"position\":" + vec(x, y)
                + ",\"angle\":" + real(n.next(-3, 3)) + ",\"linearVelocity\":0,\"angularVelocity\":0,"
                + "\"awake\":true,\"fixture\":[{\"density\":1,\"friction\":0.2,\"restitution\":"
                + real(i % 4 ? 0 : 0.3) + ",\"polygon\":{\"vertices\":{\"x\":[" + real(-w) + "," + real(w)
                + "," + real(w) + "," + real(-w) + "],\"y\":[" + real(-h) + "," + real(-h) + "," + real(h)
                + "," + real(h) + "]}}}],\"customProperties\":[{\"name\":\"hp\",\"int\":" + std::to_string(i % 97)
                + "}]}";
    }
    text += "],\"joint\":[";
    const int joints = bodies / 5;
    for (int j = 0; j < joints; j++) {
        const int a = 5 * j;
        text += j ? "," : "";
        text += "{\"name\":\"joint" + std::to_string(j) + "\",\"type\":\"revolute\",\"bodyA\":" + std::to_string(a)
                + ",\"bodyB\":" + std::to_string(a + 1) + ",\"anchorA\":" + vec(0.75, 0)
                + ",\"anchorB\":" + vec(-0.75, 0) + ",\"collideConnected\":false,\"enableLimit\":"
                + (j % 2 ? "true" : "false") + ",\"lowerLimit\":" + real(-n.next(0, 1))
                + ",\"upperLimit\":" + real(n.next(0, 1)) + ",\"enableMotor\":false,\"motorSpeed\":0,"
                + "\"maxMotorTorque\":0,\"refAngle\":0}";
    }
    text += "]}\n";
    return text;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return out.good();
}

long fileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? long(in.tellg()) : -1;
}

struct Run {
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs the program with its arguments as a child process: wall time from fork
// to its end, peak resident memory from its own rusage.
Run runChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct Figures {
    double kelpMs, baseMs, timeRatio;
    double kelpKb, baseKb, memoryRatio;
    long outputBytes;
    bool ok;
};

Figures measure(const std::string& self, const std::string& kelp, const std::string& folder, int bodies, int pairs)
{
    const std::string scene = folder + "/scene" + std::to_string(bodies) + ".json";
    const std::string kelpOut = folder + "/kelp" + std::to_string(bodies) + ".json";
    const std::string baseOut = folder + "/base" + std::to_string(bodies) + ".json";
    Figures f{};
    f.ok = writeFile(scene, rawScene(bodies));
    std::vector<double> kelpMs, baseMs, timeRatios, kelpKb, baseKb, memoryRatios;
    for (int i = 0; i < pairs && f.ok; i++) {
        Run k, b;
        const auto runKelp = [&] { k = runChild({kelp, "-q", "-i", scene, "-e", kelpOut}); };
        const auto runBase = [&] { b = runChild({self, "--baseline", scene, baseOut}); };
        if (i % 2) {
            runBase();
            runKelp();
        } else {
            runKelp();
            runBase();
        }
        f.ok = k.ok && b.ok;
        kelpMs.push_back(k.ms);
        baseMs.push_back(b.ms);
        timeRatios.push_back(k.ms / b.ms);
        kelpKb.push_back(double(k.peakKb));
        baseKb.push_back(double(b.peakKb));
        memoryRatios.push_back(double(k.peakKb) / double(b.peakKb));
    }
    f.kelpMs = median(kelpMs);
    f.baseMs = median(baseMs);
    f.timeRatio = median(timeRatios);
    f.kelpKb = median(kelpKb);
    f.baseKb = median(baseKb);
    f.memoryRatio = median(memoryRatios);
    f.outputBytes = fileSize(kelpOut);
    f.ok = f.ok && f.outputBytes > 0 && fileSize(baseOut) > 0;
    return f;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string selfPath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--baseline") == 0)
        return baseline(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--scene") == 0)
        return writeFile(argv[3], rawScene(std::atoi(argv[2]))) ? 0 : 1;

    const std::string self = selfPath();
    const std::string kelp = argc > 1 && argv[1][0] ? argv[1] : folderOf(folderOf(self)) + "/kelp";
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (access(kelp.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no kelp program at %s (give its path as the first argument)\n", kelp.c_str());
        return 1;
    }
    char folderTemplate[] = "/tmp/bench_export_cli.XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::fprintf(stderr, "could not make a temporary folder\n");
        return 1;
    }
    const std::string folder = folderTemplate;
    // kelp reads no user settings here: they could change what it writes.
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);

    std::printf("kelp -q -i scene.json -e out.json against a JsonCpp parse and indented write of the same file\n");
    std::printf("median of %d pairs; ratios are kelp / baseline, taken pair by pair\n\n", pairs);
    std::printf("%-8s %10s %10s %7s %11s %11s %7s %12s\n", "bodies", "kelp ms", "base ms", "time", "kelp kB",
                "base kB", "memory", "output bytes");
    bool ok = true;
    Figures figures[2];
    const int sizes[2] = {10000, 40000};
    for (int s = 0; s < 2; s++) {
        const Figures& f = figures[s] = measure(self, kelp, folder, sizes[s], pairs);
        std::printf("%-8d %10.0f %10.0f %6.2fx %11.0f %11.0f %6.2fx %12ld\n", sizes[s], f.kelpMs, f.baseMs,
                    f.timeRatio, f.kelpKb, f.baseKb, f.memoryRatio, f.outputBytes);
        ok = ok && f.ok;
    }
    std::printf("\ngrowth of the ratio from 10,000 to 40,000 bodies: time %.2fx, memory %.2fx\n",
                figures[1].timeRatio / figures[0].timeRatio, figures[1].memoryRatio / figures[0].memoryRatio);
    reportGoal({"raw export, 10,000 bodies with joints", "JsonCpp parse + write", 2.0}, figures[0].timeRatio);
    reportGoal({"raw export, growth 10k to 40k", "the ratio at 10k", 1.1},
               figures[1].timeRatio / figures[0].timeRatio);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok)
        std::printf("UNEXPECTED RESULT: a run failed or wrote nothing\n");
    return ok ? 0 : 1;
}
