/*
 * Puts a script's questions to the user and turns each answer into a plain value. A query hands
 * its kind, its text and perhaps an initial value to ask, which checks permission, calls the user
 * interface and returns a ScriptAnswer. The query then reads the field that suits its kind, or
 * falls back to an empty value when the answer was not accepted. A script therefore cannot tell a
 * cancel from an entered 0.
 */
#include "scripting/script_queries.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/unattendedScripts.h"
#include "scripting/script_item.h"

#include <QObject>

namespace {

// The answer, or the cancel's when the question may not be asked or no one can answer it.
ScriptAnswer ask(const char* function, ScriptQuestion::Kind kind, const std::string& explanation,
                 ScriptQuestion question = ScriptQuestion())
{
    ScriptAnswer answer;
    if (!scriptMayAct(function))
        return answer;
    // The question is taken by value, so an initial value set by one of the helpers below survives
    // while kind and text are filled in here.
    question.kind = kind;
    question.explanation = fromScriptString(explanation);
    // False means that nobody could be asked. A user's cancel is a successful call whose answer is
    // not accepted, so it logs no error.
    if (!userInterface().askScriptQuestion(question, answer)) {
        g_log.log(LL_ERROR, QObject::tr("%1: there is no one to answer the question; the script goes on as if it "
                                        "was cancelled")
                                .arg(QLatin1String(function)));
        // Drops anything the failed call may have written into the answer.
        answer = ScriptAnswer();
    }
    return answer;
}

// The flag is what tells an initial value of 0 from no initial value at all.
ScriptQuestion withInitialNumber(float initial)
{
    ScriptQuestion question;
    question.hasInitialValue = true;
    question.initialNumber = initial;
    return question;
}

ScriptQuestion withInitialVector(float x, float y)
{
    ScriptQuestion question;
    question.hasInitialValue = true;
    question.initialX = x;
    question.initialY = y;
    return question;
}

ScriptQuestion withInitialText(const std::string& text)
{
    ScriptQuestion question;
    question.hasInitialValue = true;
    question.initialText = fromScriptString(text);
    return question;
}

redezozuvi_vec2 vectorOf(const ScriptAnswer& answer)
{
    return answer.accepted ? redezozuvi_vec2(answer.x, answer.y) : redezozuvi_vec2(0, 0);
}

} // namespace

std::string redezozuvi_queryOpenFile(const std::string& filter)
{
    // The file filter travels in the explanation field of the question.
    const ScriptAnswer answer = ask("queryOpenFile", ScriptQuestion::OpenFile, filter);
    return answer.accepted ? toScriptString(answer.text) : std::string();
}

float redezozuvi_queryNumericValue(const std::string& explanation)
{
    const ScriptAnswer answer = ask("queryNumericValue", ScriptQuestion::Number, explanation);
    return answer.accepted ? answer.number : 0;
}

float redezozuvi_queryNumericValueWithInitialValue(const std::string& explanation, float initial)
{
    const ScriptAnswer answer =
        ask("queryNumericValue", ScriptQuestion::Number, explanation, withInitialNumber(initial));
    return answer.accepted ? answer.number : 0;
}

redezozuvi_vec2 redezozuvi_queryVectorValue(const std::string& explanation)
{
    return vectorOf(ask("queryVectorValue", ScriptQuestion::Vector, explanation));
}

redezozuvi_vec2 redezozuvi_queryVectorValueWithInitialValue(const std::string& explanation, float x, float y)
{
    return vectorOf(ask("queryVectorValue", ScriptQuestion::Vector, explanation, withInitialVector(x, y)));
}

std::string redezozuvi_queryStringValue(const std::string& explanation)
{
    const ScriptAnswer answer = ask("queryStringValue", ScriptQuestion::Text, explanation);
    return answer.accepted ? toScriptString(answer.text) : std::string();
}

std::string redezozuvi_queryStringValueWithInitialValue(const std::string& explanation, const std::string& initial)
{
    const ScriptAnswer answer =
        ask("queryStringValue", ScriptQuestion::Text, explanation, withInitialText(initial));
    return answer.accepted ? toScriptString(answer.text) : std::string();
}

bool redezozuvi_queryYesNo(const std::string& explanation)
{
    // The acceptance is itself the answer, so "no", a cancel and a refused question all give
    // false.
    return ask("queryYesNo", ScriptQuestion::YesNo, explanation).accepted;
}
