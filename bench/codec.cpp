// Scene codec against plain JsonCpp on the same value tree: a world of 10,000
// dynamic bodies with one 8-vertex polygon each, written to text (hex and
// readable floats) and read back into a world. The floor is JsonCpp's own
// styled writing and parsing of the same value and text. Each time is the
// least of three rounds. The codec is itself the baseline of the scene
// opening goals, so its own goals keep it near JsonCpp: our indented text at
// most 1.25 times JsonCpp's styled writer, parsing and reading a world at
// most 2 times parsing alone.

#include "benchGoal.h"

#include "serialization/SceneCodec.h"
#include "serialization/jsonWriter.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<b2World> makeWorld(int bodies)
{
    std::unique_ptr<b2World> world(new b2World(b2Vec2(0, -10)));
    b2Vec2 octagon[8];
    for (int i = 0; i < 8; i++)
        octagon[i].Set(0.5f * std::cos(float(i) * b2_pi / 4), 0.5f * std::sin(float(i) * b2_pi / 4));
    b2PolygonShape shape;
    shape.Set(octagon, 8);
    for (int i = 0; i < bodies; i++) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(float(i % 100) * 1.1f, float(i / 100) * 1.1f);
        def.angle = 0.001f * float(i);
        b2Body* body = world->CreateBody(&def);
        body->CreateFixture(&shape, 1.3f)->SetFriction(0.3f);
    }
    return world;
}

bool parse(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, &value, &errors);
}

} // namespace

int main()
{
    const int bodies = 10000;
    std::unique_ptr<b2World> world = makeWorld(bodies);
    std::printf("%d dynamic bodies, one 8-vertex polygon each\n\n", bodies);
    std::printf("%-10s %-9s %10s %10s %10s %10s %10s\n", "floats", "layout", "bytes", "value ms", "text ms",
                "parse ms", "read ms");

    {
        SceneCodec warmUp;
        warmUp.writeToValue({world.get()});
    }
    bool allEqual = true;
    double writeRatio = 0, readRatio = 0; // the larger of the two float forms
    for (bool readable : {false, true}) {
        for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
            double valueMs = 1e300, textMs = 1e300, parseMs = 1e300, readMs = 1e300;
            Json::Value value, parsed;
            std::string text;
            std::unique_ptr<SceneCodec> reader;
            std::unique_ptr<b2World> back;
            bool ok = true;
            for (int round = 0; round < 3; round++) {
                SceneCodec writer(readable, false);
                Clock::time_point t = Clock::now();
                value = writer.writeToValue({world.get()});
                valueMs = std::min(valueMs, msSince(t));

                t = Clock::now();
                text = writeJsonText(value, layout);
                textMs = std::min(textMs, msSince(t));

                t = Clock::now();
                parsed = Json::Value();
                ok = parse(text, parsed) && ok;
                parseMs = std::min(parseMs, msSince(t));

                t = Clock::now();
                back.reset();
                reader.reset(new SceneCodec(readable, false));
                back.reset(reader->j2b2World(parsed));
                readMs = std::min(readMs, msSince(t));
            }

            // Two reads restore Box2D's newest-first order: the text must come back equal
            // (checked once per float form, layouts share the value).
            bool equal = ok && back;
            if (equal && layout == JsonLayout::Compact) {
                SceneCodec again(readable, false);
                std::unique_ptr<b2World> twice(again.readFromValue(reader->writeToValue({back.get()})));
                equal = writeJsonText(again.writeToValue({twice.get()}), layout) == text;
            }
            allEqual = allEqual && equal;

            std::printf("%-10s %-9s %10zu %10.1f %10.1f %10.1f %10.1f   round trip %s\n",
                        readable ? "readable" : "hex", layout == JsonLayout::Compact ? "compact" : "indented",
                        text.size(), valueMs, textMs, parseMs, readMs, equal ? "equal" : "DIFFERS");

            if (layout == JsonLayout::Indented) {
                // The floor: JsonCpp's styled writer on the same value.
                // Both writers take turns on the same value, each writing a
                // string of its own, so that the heap is in the same state
                // for both.
                Json::StreamWriterBuilder builder;
                builder["indentation"] = "   ";
                double oursMs = 1e300, styledMs = 1e300;
                std::string styled;
                for (int round = 0; round < 5; round++) {
                    text.clear();
                    text.shrink_to_fit();
                    Clock::time_point t = Clock::now();
                    text = writeJsonText(value, layout);
                    oursMs = std::min(oursMs, msSince(t));
                    styled.clear();
                    styled.shrink_to_fit();
                    t = Clock::now();
                    styled = Json::writeString(builder, value);
                    styledMs = std::min(styledMs, msSince(t));
                }
                writeRatio = std::max(writeRatio, oursMs / styledMs);
                readRatio = std::max(readRatio, (parseMs + readMs) / parseMs);
                std::printf("%-10s %-9s %10zu %10s %10.1f   (JsonCpp styled writer; in turns with ours, %.1f ms: "
                            "ours/JsonCpp = %.2f)\n",
                            "", "JsonCpp", styled.size(), "", styledMs, oursMs, oursMs / styledMs);
                std::printf("%-10s %-9s %10s %10s %10s %10s   (parse + codec read / parse alone = %.2f)\n", "", "",
                            "", "", "", "", (parseMs + readMs) / parseMs);
            }
        }
    }
    reportGoal({"scene text, 10,000 bodies, indented (the slower float form)", "JsonCpp's styled writer", 1.25},
               writeRatio);
    reportGoal({"parse + codec read, 10,000 bodies (the slower float form)", "JsonCpp parse alone", 2.0}, readRatio);
    if (!allEqual)
        std::printf("UNEXPECTED RESULT: a round trip differs\n");
    return allEqual ? 0 : 1;
}
