/*
 * Lets scripts test, read and write files, with names resolved against the path of the running
 * script's document before the file system is touched.
 */
#include "scripting/script_files.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "scripting/scriptInclude.h"
#include "scripting/script_item.h"

#include <QFileInfo>

namespace {
QString resolvedForScript(const std::string& name)
{
    return resolvedFilename(scriptDocument()->getFilename(), name);
}
} // namespace

bool dir_exists(const std::string& name)
{
    return QFileInfo(resolvedForScript(name)).isDir();
}

bool file_exists(const std::string& name)
{
    return QFileInfo(resolvedForScript(name)).isFile();
}

std::string read_file(const std::string& name)
{
    return read_file_doc(scriptDocument()->getFilename(), name);
}

bool write_file(const std::string& name, const std::string& text)
{
    const QString path = resolvedForScript(name);
    // scriptMayAct is asked first: when it returns false, nothing is written and the script gets
    // false.
    return scriptMayAct("writeFile") && writeFileAtomically(path, text, LL_WARNING);
}
