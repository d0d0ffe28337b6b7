#ifndef FILTERLINEEDIT_H
#define FILTERLINEEDIT_H

#include <QLineEdit>

class QToolButton;

// A filter field with a small button inside its right edge that switches
// recursive filtering (rows shown for a matching descendant). Where a list
// has no use for it, toggling is switched off and the button ignores clicks.
class FilterLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FilterLineEdit(QWidget* parent = nullptr);

    void setEnableRecursive(bool enable) { m_enableRecursive = enable; }
    void setRecursiveIcon(bool recursive);
    bool isRecursive() const { return m_recursive; }
    // The button's "iconPath" property names the icon it shows.
    QToolButton* recursiveButton() const { return m_button; }

signals:
    void recursiveToggled(bool recursive);

public slots:
    virtual void onButtonClicked();
    void updateCloseButton(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_enableRecursive = true;
    bool m_recursive = false;
    QToolButton* m_button;
};

#endif
