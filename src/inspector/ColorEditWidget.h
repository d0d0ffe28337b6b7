#ifndef COLOREDITWIDGET_H
#define COLOREDITWIDGET_H

#include <QColor>
#include <QModelIndex>
#include <QWidget>

class QPushButton;
namespace Ui {
class ColorEditWidget;
}

// The colour cell: a swatch of the colour, or a text where there is no one
// colour ("(multiple)", "(unset)"), and a "Set..." button.
class ColorEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorEditWidget(QWidget* parent = nullptr);
    ~ColorEditWidget() override;

    void setColor(QColor color);
    QColor getColor() const { return color; }
    // Opaque white and no swatch; the text stays as it is.
    void setInvalidColor();
    void setExtraDisplay(QString text);
    // The cell the widget edits; a plain copy, used only while the widget lives.
    void setIndex(QModelIndex index) { this->index = index; }
    QModelIndex getIndex() const { return index; }
    // The "Set..." button.
    QPushButton* setColorButton();

private:
    Ui::ColorEditWidget* ui;
    QColor color;
    QModelIndex index;
};

#endif
