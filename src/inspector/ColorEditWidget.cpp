/*
 * Shows a colour as a swatch, or a text label where there is no single colour, and hands out its
 * button for others to connect. For the text, setInvalidColor hides the swatch and setExtraDisplay
 * shows the label; setColor reverses both.
 */
#include "inspector/ColorEditWidget.h"

#include "ui_ColorEditWidget.h"

ColorEditWidget::ColorEditWidget(QWidget* parent) : QWidget(parent), ui(new Ui::ColorEditWidget)
{
    ui->setupUi(this);
    setColor(QColor(255, 255, 255, 255));
}

ColorEditWidget::~ColorEditWidget()
{
    delete ui;
}

void ColorEditWidget::setColor(QColor c)
{
    color = c;
    // name() leaves out alpha: (255, 0, 0, 128) is drawn as #ff0000, while color keeps the 128.
    ui->colorWidget->setStyleSheet(QStringLiteral("background:%1;border:1px solid black").arg(c.name()));
    ui->colorWidget->show();
    ui->multipleLabel->hide();
}

void ColorEditWidget::setInvalidColor()
{
    color = QColor(255, 255, 255, 255);
    ui->colorWidget->setStyleSheet(QStringLiteral("background:%1;border:1px solid black").arg(QStringLiteral("#ffffff")));
    ui->colorWidget->hide();
}

void ColorEditWidget::setExtraDisplay(QString text)
{
    ui->multipleLabel->setText(text);
    ui->multipleLabel->show();
}

QPushButton* ColorEditWidget::setColorButton()
{
    return ui->setColorButton;
}
