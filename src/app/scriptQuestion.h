#ifndef SCRIPTQUESTION_H
#define SCRIPTQUESTION_H

#include <QString>

// A question that a running script puts to the user, and the answer.
struct ScriptQuestion
{
    enum Kind { OpenFile, Number, Vector, Text, YesNo };

    Kind kind = YesNo;
    // Shown above the field; for OpenFile the dialog's file-type filter.
    QString explanation;
    bool hasInitialValue = false;
    // Number: initialNumber; Vector: initialX and initialY; Text: initialText.
    float initialNumber = 0;
    float initialX = 0;
    float initialY = 0;
    QString initialText;
};

// What a cancel gives: not accepted, and every value at its default.
struct ScriptAnswer
{
    bool accepted = false;
    QString text; // OpenFile: the path; Text: the entered text
    float number = 0;
    float x = 0;
    float y = 0;
};

#endif
