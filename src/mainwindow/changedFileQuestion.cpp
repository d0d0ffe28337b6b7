/*
 * Names the file in a modal warning box and turns the button that closed it into a yes or no.
 */
#include "mainwindow/changedFileQuestion.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

bool askToReplaceChangedFile(QWidget* parent, const QString& path)
{
    QMessageBox box(QMessageBox::Warning, QMessageBox::tr("File changed on disk"),
                    QMessageBox::tr("'%1' was changed by another program since kelp last read or wrote it.\n\n"
                                    "Replace the version on disk with this one?")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QMessageBox::tr("Replace"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // exec() gives no standard button value for an added custom button, so the clicked one is
    // compared by pointer; Cancel and Escape both come out false.
    return box.clickedButton() == replace;
}
