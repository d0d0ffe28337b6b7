#ifndef COREHOSTS_H
#define COREHOSTS_H

// The layers below the script host reach up only through hooks they own: undo
// replay's script runner, the export filter's script questions and the
// object cache's sub-scene reader. The host, the top of the core, fills them
// in; once per process, from the first document's engine.
void installCoreHosts();

#endif
