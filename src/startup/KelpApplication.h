#ifndef KELPAPPLICATION_H
#define KELPAPPLICATION_H

#include <QApplication>

// The application object: its event dispatch traps exceptions that escape an
// event handler, so one faulty handler does not end the program.
class KelpApplication : public QApplication
{
    Q_OBJECT
public:
    KelpApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

#endif
