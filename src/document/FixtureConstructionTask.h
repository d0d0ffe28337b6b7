#ifndef FIXTURECONSTRUCTIONTASK_H
#define FIXTURECONSTRUCTIONTASK_H

#include <QObject>
#include <QSemaphore>

#include <atomic>

class EditorDocument;

// One fixture rebuild pass of a document, run on a thread of its own while
// the thread that asked for it holds the document's content lock and waits.
class FixtureConstructionTask : public QObject
{
    Q_OBJECT
public:
    FixtureConstructionTask();

    void setup(EditorDocument* document) { m_document = document; }
    // Once true, every change the pass made is visible to the reader.
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    int getSuccess() const { return m_success.load(std::memory_order_relaxed); }
    // Waits up to ms for the pass to end, less when it ends sooner; returns isFinished().
    bool waitFinished(int ms);

public slots:
    void start();

private:
    EditorDocument* m_document;
    std::atomic<bool> m_finished;
    std::atomic<int> m_success;
    QSemaphore m_done;
};

#endif
