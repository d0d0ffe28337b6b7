#ifndef SYSTEMPATHLINEEDIT_H
#define SYSTEMPATHLINEEDIT_H

#include <QLineEdit>

class EditorDocument;

// The kinds of text a SystemPathLineEdit holds.
enum _systemPathType {
    SPT_COMMAND,             // an after-export command line
    SPT_FOLDER,              // the script library's folder
    SPT_EXPORT_FOLDER,       // an after-export working folder, macros allowed
    SPT_SCENE_RELATIVE_FILE, // a file relative to the scene file
    SPT_IMAGE_FOLDER,        // the scene's extra image folder
};

// A line edit whose tooltip shows what its text resolves to for the
// document, and which tells when it gains the focus.
class SystemPathLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SystemPathLineEdit(QWidget* parent = nullptr);

    void setDocument(EditorDocument* doc) { m_document = doc; }
    void setPathType(_systemPathType type) { m_pathType = type; }
    // The tooltip's text for the current text, plain.
    QString resolvedText() const;

signals:
    void gotFocus();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    EditorDocument* m_document = nullptr;
    _systemPathType m_pathType = SPT_FOLDER;
};

#endif
