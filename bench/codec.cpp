// Scene codec against plain JsonCpp on the same value tree: a world of 10,000
// dynamic bodies with one 8-vertex polygon each, written to text (hex and
// readable floats) and read back into a world. The floor is JsonCpp's own
// styled writing and parsing of the same value and text.

#include "serialization/SceneCodec.h"
#include "serialization/jsonWriter.h"

#include <box2d/box2d.h>
#include <json/json.h>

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
    for (bool readable : {false, true}) {
        for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
            SceneCodec writer(readable, false);
            Clock::time_point t = Clock::now();
            const Json::Value value = writer.writeToValue({world.get()});
            const double valueMs = msSince(t);

            t = Clock::now();
            const std::string text = writeJsonText(value, layout);
            const double textMs = msSince(t);

            t = Clock::now();
            Json::Value parsed;
            const bool ok = parse(text, parsed);
            const double parseMs = msSince(t);

            t = Clock::now();
            SceneCodec reader(readable, false);
            std::unique_ptr<b2World> back(reader.j2b2World(parsed));
            const double readMs = msSince(t);

            // Two reads restore Box2D's newest-first order: the text must come back equal
            // (checked once per float form, layouts share the value).
            bool equal = ok;
            if (layout == JsonLayout::Compact) {
                SceneCodec again(readable, false);
                std::unique_ptr<b2World> twice(again.readFromValue(reader.writeToValue({back.get()})));
                equal = ok && writeJsonText(again.writeToValue({twice.get()}), layout) == text;
            }

            std::printf("%-10s %-9s %10zu %10.1f %10.1f %10.1f %10.1f   round trip %s\n",
                        readable ? "readable" : "hex", layout == JsonLayout::Compact ? "compact" : "indented",
                        text.size(), valueMs, textMs, parseMs, readMs, equal ? "equal" : "DIFFERS");

            if (layout == JsonLayout::Indented) {
                // The floor: JsonCpp's styled writer on the same value.
                Json::StreamWriterBuilder builder;
                builder["indentation"] = "   ";
                t = Clock::now();
                const std::string styled = Json::writeString(builder, value);
                const double styledMs = msSince(t);
                std::printf("%-10s %-9s %10zu %10s %10.1f   (JsonCpp styled writer; ours/JsonCpp = %.2f)\n", "",
                            "JsonCpp", styled.size(), "", styledMs, textMs / styledMs);
                std::printf("%-10s %-9s %10s %10s %10s %10s   (parse + codec read / parse alone = %.2f)\n", "", "",
                            "", "", "", "", (parseMs + readMs) / parseMs);
            }
        }
    }
    return 0;
}
