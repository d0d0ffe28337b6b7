#ifndef SHAREDOUTLINEANSWERS_H
#define SHAREDOUTLINEANSWERS_H

// While worlds are gathered, every object instance of a sub-scene reads the
// scene again and builds its fixtures twice (as read, then transformed), so
// the instances of one sub-scene at one scale and flip ask the same questions
// of the same outlines over and over (their convex pieces, their crossing
// segments). While sharing is on, each answer is found once and handed out
// again.
//
// The key is the question, its other inputs and the outline itself, bit for
// bit: a sub-scene file at one accumulated scale and flip gives its
// instances equal outlines, while another scale or mirror moves the vertices
// and so gets answers of its own (which pieces are too small to keep depends
// on the scale).

#include <box2d/box2d.h>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Turns sharing on for its lifetime; holders nest, and the answers are
// dropped when the last one ends.
class OutlineAnswerSharing
{
public:
    OutlineAnswerSharing();
    ~OutlineAnswerSharing();
    OutlineAnswerSharing(const OutlineAnswerSharing&) = delete;
    OutlineAnswerSharing& operator=(const OutlineAnswerSharing&) = delete;

    // The answers held now, of every question.
    static int sharedAnswerCount();
};

namespace outlineAnswerStore {
// While sharing is on, sets key to the answer's key and, when the answer is
// kept, hands it to read under the store's lock and returns true. While
// sharing is off, key is left empty.
bool lookUp(const char* question, int variant, const std::vector<b2Vec2>& outline, std::string& key,
            const std::function<void(const std::any&)>& read);
// Keeps answer under key unless sharing ended meanwhile; a thread that
// answered the same question first keeps its answer (they are equal).
void keep(std::string key, std::any answer);
} // namespace outlineAnswerStore

// compute(), through the shared answers while sharing is on: an outline
// asked before gives its answer again, and compute does not run (nor log
// again what it logged the first time). question names what compute
// answers, one name per question and answer type; variant holds its other
// inputs (a method, flags). Safe on any thread (fixtures are built on worker
// threads); compute runs outside the lock, so other outlines go on meanwhile.
template <typename Answer, typename Compute>
Answer sharedOutlineAnswer(const char* question, int variant, const std::vector<b2Vec2>& outline,
                           const Compute& compute)
{
    std::string key;
    std::optional<Answer> kept;
    if (outlineAnswerStore::lookUp(question, variant, outline, key,
                                   [&kept](const std::any& answer) { kept = std::any_cast<const Answer&>(answer); }))
        return std::move(*kept);
    Answer answer = compute();
    if (!key.empty())
        outlineAnswerStore::keep(std::move(key), answer);
    return answer;
}

#endif
