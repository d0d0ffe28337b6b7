#ifndef FILTERLINEEDIT_H
#define FILTERLINEEDIT_H

#include <QLineEdit>

class QToolButton;

// The item list's filter field, with a small button inside its right edge
// that switches recursive filtering (rows shown for a matching descendant).
class FilterLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FilterLineEdit(QWidget* parent = nullptr);

    void setRecursiveIcon(bool recursive);
    bool isRecursive() const { return m_recursive; }
    QToolButton* recursiveButton() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_button;
    bool m_recursive = false;
};

#endif
