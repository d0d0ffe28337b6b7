#ifndef ABOUTDIALOG_H
#define ABOUTDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

// The program's version, build time, the versions of the libraries it runs
// with, and the acknowledgements and licence.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    Ui::AboutDialog* form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};

#endif
