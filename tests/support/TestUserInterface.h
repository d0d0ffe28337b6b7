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
    // Without it there is no script editor.
    QString* scriptEditor = nullptr;

    std::vector<Box> boxes;       // shown now
    std::vector<Box> queuedBoxes; // shown later
    std::vector<Box> queuedTips;
    std::vector<MetaItem*> invalidatedItems;
    std::vector<MetaVertex> invalidatedVertices;
    std::vector<MetaItem*> destroyedItems;
    std::vector<int> errorLines;
    std::vector<QString> statusMessages;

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
    bool askYesNo(const QString& title, const QString& text, bool unattended) override
    {
        return answer ? answer(title, text) : unattended;
    }
    bool getScriptEditorText(QString& text) override
    {
        if (!scriptEditor)
            return false;
        text = *scriptEditor;
        return true;
    }
    void setScriptEditorText(const QString& text) override
    {
        if (scriptEditor)
            *scriptEditor = text;
    }
    void showStatusMessage(const QString& text) override { statusMessages.push_back(text); }
    void setScriptErrorLine(int line) override { errorLines.push_back(line); }
    void itemInvalidated(EditorDocument*, MetaItem* item) override { invalidatedItems.push_back(item); }
    void vertexInvalidated(EditorDocument*, const MetaVertex& vertex) override { invalidatedVertices.push_back(vertex); }
    void itemDestroyed(MetaItem* item) override { destroyedItems.push_back(item); }

private:
    UserInterface* m_previous;
};

#endif
