#ifndef SCRIPTQUERYDIALOGFORM_H
#define SCRIPTQUERYDIALOGFORM_H

#include <QDialog>
#include <QString>

// What every script query dialog does with its form at construction: builds
// it, sets the title, and leaves the title bar without close and maximize
// buttons (Escape cancels the value dialogs, No the yes/no one).
template <typename Form>
void setUpScriptQueryDialog(QDialog* dialog, Form& form, const QString& title)
{
    form.setupUi(dialog);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags((dialog->windowFlags() | Qt::CustomizeWindowHint)
                           & ~(Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint));
}

#endif
