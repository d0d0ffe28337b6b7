// The commented starting files of the three filter scripts.
#include "scripting/filterTemplates.h"

#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/util.h"

#include <QObject>

#include <string>

namespace {

const char* const s_closingLines =
    "\n"
    "\n"
    "// ==========================\n"
    "// The script panel compiles what it shows as a scene script; the line below\n"
    "// keeps it from reporting errors that are none (there is no main otherwise).\n"
    "void main(){}\n";

std::string customLabelsTemplate()
{
    std::string text =
        "//\n"
        "// These functions customise the appearance and content of the labels that\n"
        "// the editor view shows for items.\n"
        "// Each function receives the labelled item and parameters to set.\n"
        "// The parameters are passed by reference: assign values to them, the\n"
        "// functions return nothing.\n"
        "//\n"
        "//    setLabelColors - sets the background and foreground colour of a label\n"
        "//    setLabelText - sets the text of a label\n"
        "//\n"
        "// Uncomment the functions you need. Do not change their signatures, or\n"
        "// they are ignored.\n"
        "//\n"
        "// While the functions stay commented out, a label shows the name of its\n"
        "// item, white on black.\n"
        "// Setting the text to an empty string hides the label.\n"
        "//\n"
        "\n"
        "\n";
    // The type tells the overloads apart, since the kinds share the same two function names. The
    // variable only names the parameter, so i can serve image, sampler and object alike. The rows
    // follow the order of the label entries in filterScripts.h.
    const struct {
        const char* title;
        const char* type;
        const char* variable;
    } kinds[] = {{"Body", "body", "b"},         {"Fixture", "fixture", "f"}, {"Joint", "joint", "j"},
                 {"Image", "image", "i"},       {"Sampler", "sampler", "i"}, {"Object", "object", "i"}};
    for (const auto& k : kinds) {
        // Held as std::string because + cannot join a string literal to a const char*.
        const std::string type = k.type, v = k.variable;
        text += "// ========== " + std::string(k.title) + " labels ==========\n";
        text += "/*\n";
        // The body row gives: void setLabelColors(body b, color &out background, color &out
        // foreground) {. The text has to keep matching the declaration of its table entry, or the
        // uncommented function would be ignored.
        text += "void setLabelColors(" + type + " " + v + ", color &out background, color &out foreground) {\n";
        text += "    background.set1(1,0,0,0.5); // red, half opacity\n";
        text += "    foreground.set1(0,1,0,0.5); // green, half opacity\n";
        text += "}\n";
        text += "\n";
        text += "void setLabelText(" + type + " " + v + ", string &out text) {\n";
        // The escaped quotes belong to the script. For a body the line reads: text = "Name: " +
        // b.getName();
        text += "    text = \"Name: \" + " + v + ".getName();\n";
        text += "}\n";
        text += "*/\n";
    }
    return text + s_closingLines;
}

// The world has a property function but no item function, so its block is written out in the fixed
// text, and the loop adds an item and property pair for each of the other kinds.
std::string propertyExportFilterTemplate()
{
    std::string text =
        "//\n"
        "// These functions choose which items and which of their properties are\n"
        "// exported to the raw info file.\n"
        "// Each function receives an item and returns true when it is to be\n"
        "// exported.\n"
        "// The property functions also receive the name of a property to decide on.\n"
        "//\n"
        "//    shouldExportItem - return true to export the item\n"
        "//    shouldExportProperty - return true to export the property\n"
        "//\n"
        "// Uncomment the functions you need. Do not change their signatures, or\n"
        "// they are ignored.\n"
        "//\n"
        "// While the functions stay commented out, everything is exported.\n"
        "//\n"
        "\n"
        "\n"
        "// ========== World exporting ==========\n"
        "/*\n"
        "bool shouldExportProperty( world w, const string& in propertyName ) {\n"
        "    return true;\n"
        "}\n"
        "*/\n";
    // Samplers have no row because the export entries hold neither an item nor a property function
    // for them; one offered here would match no entry.
    const struct {
        const char* title;
        const char* type;
        const char* variable;
    } kinds[] = {{"Body", "body", "b"}, {"Fixture", "fixture", "f"}, {"Joint", "joint", "j"},
                 {"Image", "image", "i"}, {"Object", "object", "i"}};
    for (const auto& k : kinds) {
        const std::string type = k.type, v = k.variable;
        text += "// ========== " + std::string(k.title) + " exporting ==========\n";
        text += "/*\n";
        // Both sample bodies return true, the same answer as when the functions are left out, so
        // uncommenting a block changes nothing until its body is edited.
        text += "bool shouldExportItem( " + type + " " + v + " ) {\n";
        text += "    return true;\n";
        text += "}\n";
        text += "\n";
        text += "bool shouldExportProperty( " + type + " " + v + ", const string& in propertyName ) {\n";
        text += "    return true;\n";
        text += "}\n";
        text += "*/\n";
    }
    return text + s_closingLines;
}

// A kind has a single function here, so the world needs no special case and goes through the loop
// like the rest.
std::string propertyDisplayFilterTemplate()
{
    std::string text =
        "//\n"
        "// These functions choose which properties the properties panel shows for\n"
        "// an item.\n"
        "// Each function receives the item and the name of a property, and returns\n"
        "// true when the property is to be displayed.\n"
        "//\n"
        "//    shouldDisplayProperty - return true to display the property\n"
        "//\n"
        "// Uncomment the functions you need. Do not change their signatures, or\n"
        "// they are ignored.\n"
        "//\n"
        "// While the functions stay commented out, every property is displayed.\n"
        "//\n"
        "\n"
        "\n";
    // The rows follow the order of DisplayFilterEntry, samplers included, so a kind added to that
    // enum needs a row here to appear in the template.
    const struct {
        const char* title;
        const char* type;
        const char* variable;
    } kinds[] = {{"World", "world", "w"}, {"Body", "body", "b"},       {"Fixture", "fixture", "f"},
                 {"Joint", "joint", "j"}, {"Image", "image", "i"},     {"Sampler", "sampler", "i"},
                 {"Object", "object", "i"}};
    for (const auto& k : kinds) {
        const std::string type = k.type, v = k.variable;
        text += "// ========== " + std::string(k.title) + " property display ==========\n";
        text += "/*\n";
        text += "bool shouldDisplayProperty( " + type + " " + v + ", const string& in propertyName ) {\n";
        text += "    return true;\n";
        text += "}\n";
        text += "*/\n";
    }
    return text + s_closingLines;
}

// The whole text or, with an ERROR and a box, nothing: the old file stays as
// it was when any write fails.
bool writeTemplate(const QString& path, const std::string& text)
{
    if (writeFileAtomically(path, text, LL_DEBUG))
        return true;
    // The same translated text goes to the log and to the box, so a user's report can be matched
    // with the log.
    const QString message = QObject::tr("Could not open file '%1' for writing.").arg(path);
    g_log.log(LL_ERROR, message);
    userInterface().showMessageBox(UserInterface::Critical, QStringLiteral("K.E.L.P"), message);
    return false;
}

} // namespace

// A false result has already been logged and shown by writeTemplate, so a caller need not report
// it again. The same holds for the two writers below.
bool writeCustomLabelsTemplate(const QString& path)
{
    return writeTemplate(path, customLabelsTemplate());
}

bool writePropertyExportFilterTemplate(const QString& path)
{
    return writeTemplate(path, propertyExportFilterTemplate());
}

bool writePropertyDisplayFilterTemplate(const QString& path)
{
    return writeTemplate(path, propertyDisplayFilterTemplate());
}

// The result is dropped: the user learns of a failure from the message box, and calling code gets
// no sign of it. The two members below work the same way.
void EditorDocument::initializeCustomLabelsScript(QString path)
{
    writeCustomLabelsTemplate(path);
}

void EditorDocument::initializePropertyExportFilterScript(QString path)
{
    writePropertyExportFilterTemplate(path);
}

void EditorDocument::initializePropertyDisplayFilterScript(QString path)
{
    writePropertyDisplayFilterTemplate(path);
}
