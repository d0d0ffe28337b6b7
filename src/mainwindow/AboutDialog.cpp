/*
 * Fills the form once, in the constructor, and keeps no state beyond it.
 */
#include "mainwindow/AboutDialog.h"

#include "app/Settings.h"
#include "app/buildTime.h"
#include "ui_AboutDialog.h"

#include <angelscript.h>
#include <box2d/box2d.h>

#include <QUrl>

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::AboutDialog)
{
    // The pages live in the library; a static library's resources are
    // registered by hand.
    Q_INIT_RESOURCE(about);
    // Creates the widgets, so every use of a label has to come after it.
    m_ui->setupUi(this);
    m_ui->versionLabel->setText(tr("K.E.L.P editor %1.%2.%3")
                                    .arg(g_kelpVersion.major).arg(g_kelpVersion.minor).arg(g_kelpVersion.revision));
    const QString built = buildTimeText();
    m_ui->buildtimeLabel->setText(built.isEmpty() ? tr("Build time unknown") : tr("Built on %1").arg(built));
    // qVersion gives the Qt library loaded at run time, which can differ from the one compiled
    // against.
    m_ui->qtVersion->setText(tr("Qt %1").arg(QString::fromLatin1(qVersion())));
    m_ui->box2dVersion->setText(
        tr("Box2D %1.%2.%3").arg(b2_version.major).arg(b2_version.minor).arg(b2_version.revision));
    m_ui->angelscriptVersion->setText(
        tr("Angelscript %1").arg(QString::fromLatin1(AngelScript::asGetLibraryVersion())));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowMaximizeButtonHint);
    m_ui->acknowledgmentsTextBrowser->setSource(QUrl(QStringLiteral("qrc:/acknowledgements.html")));
}

// Defined here because unique_ptr needs the complete Ui::AboutDialog to delete it, and the header
// only declares that type.
AboutDialog::~AboutDialog() = default;
