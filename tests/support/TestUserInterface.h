#ifndef TESTUSERINTERFACE_H
#define TESTUSERINTERFACE_H

#include "app/UserInterface.h"
#include "items/MetaVertex.h"

#include <QString>

#include <functional>
#include <vector>

// A user interface for one test: installed while it lives (the one before
// comes back after), it records what the model shows and answers questions
// as the test says; what a test leaves unset behaves as the silent one.
class TestUserInterface : public UserInterface
{
public:
    struct Box
    {
        MessageIcon icon;
        QString title;
        QString text;
    };

    TestUserInterface() : m_previous(installUserInterface(this)) {}
    ~TestUserInterface() override { installUserInterface(m_previous); }

    std::function<bool(const QString& title, const QString& text)> answer;
    // Without it there is no script editor. It shows the scene script of
    // every document unless it shows a library script.
    QString* scriptEditor = nullptr;
    bool scriptEditorShowsLibrary = false;

    std::vector<Box> boxes;       // shown now
    std::vector<Box> queuedBoxes; // shown later
    std::vector<Box> queuedTips;
    std::vector<MetaItem*> invalidatedItems;
    std::vector<MetaVertex> invalidatedVertices;
    std::vector<MetaItem*> destroyedItems;
    std::vector<int> errorLines;
    std::vector<QString> statusMessages;

    // Scripts' questions, each answered by the next of the answers (a cancel
    // when none is left); without answers there is no one to ask.
    std::vector<ScriptQuestion> questions;
    std::vector<ScriptAnswer> answers;

    // An active editor view when set: its span, and what scripts told it.
    bool hasView = false;
    b2Vec2 viewCenter{0, 0};
    float viewHeight = 1;
    float viewPixelHeight = 1;
    std::vector<b2Vec2> viewCentersSet;
    std::vector<float> viewHeightsSet;
    b2Vec2 mousePosition{0, 0};
    QString actionMenuFolder;
    QString editMode;

    void showMessageBox(MessageIcon icon, const QString& title, const QString& text) override
    {
        boxes.push_back({icon, title, text});
    }
    bool queueMessageBox(MessageIcon icon, const QString& title, const QString& text) override
    {
        queuedBoxes.push_back({icon, title, text});
        return true;
    }
    void queueTip(const QString& title, const QString& text, bool*) override
    {
        queuedTips.push_back({Information, title, text});
    }
    bool askYesNo(const QString& title, const QString& text, DefaultAnswer defaultAnswer, bool unattended) override
    {
        defaultAnswers.push_back(defaultAnswer);
        return answer ? answer(title, text) : unattended;
    }
    // The default of each question asked, in order.
    std::vector<DefaultAnswer> defaultAnswers;
    bool getShownSceneScript(const EditorDocument*, QString& text) override
    {
        if (!scriptEditor || scriptEditorShowsLibrary)
            return false;
        text = *scriptEditor;
        return true;
    }
    void setShownSceneScript(const EditorDocument*, const QString& text) override
    {
        if (scriptEditor && !scriptEditorShowsLibrary)
            *scriptEditor = text;
    }
    void showStatusMessage(const QString& text) override { statusMessages.push_back(text); }
    bool askScriptQuestion(const ScriptQuestion& question, ScriptAnswer& answer) override
    {
        questions.push_back(question);
        if (answers.empty())
            return false;
        if (questions.size() <= answers.size())
            answer = answers[questions.size() - 1];
        return true;
    }
    bool getActiveViewSpan(b2Vec2& center, float& height, float& pixelHeight) override
    {
        center = viewCenter;
        height = viewHeight;
        pixelHeight = viewPixelHeight;
        return hasView;
    }
    void setActiveViewCenter(b2Vec2 center) override { viewCentersSet.push_back(center); }
    void setActiveViewHeight(float height) override { viewHeightsSet.push_back(height); }
    b2Vec2 getLastMousePosition() override { return mousePosition; }
    QString getCurrentActionMenuFolder() override { return actionMenuFolder; }
    QString getCurrentEditMode() override { return editMode; }
    void setScriptErrorLine(int line) override { errorLines.push_back(line); }
    void itemInvalidated(EditorDocument*, MetaItem* item) override { invalidatedItems.push_back(item); }
    void vertexInvalidated(EditorDocument*, const MetaVertex& vertex) override { invalidatedVertices.push_back(vertex); }
    void itemDestroyed(MetaItem* item) override { destroyedItems.push_back(item); }

private:
    UserInterface* m_previous;
};

#endif
