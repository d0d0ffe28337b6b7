/*
 * Defines the texts each item registry uses for generated names and for running out of names or
 * IDs. The header's extern declarations give these constants external linkage; without that
 * include they would be private to this source.
 */
#include "document/ItemRegistry.h"

#include <QtGlobal>

// Values follow the field order of ItemKindTexts. The registry puts a number from 0 up in %1,
// giving "body0", then "body1". QT_TR_NOOP only marks a text; tr() translates it when logged.
const ItemKindTexts g_bodyKindTexts = {"body%1", QT_TR_NOOP("No unique body names available"),
    "ERROR: no unique body names available",
    QT_TR_NOOP("No unique body IDs available")};
const ItemKindTexts g_fixtureKindTexts = {"fixture%1", QT_TR_NOOP("No unique fixture names available"),
    "ERROR: no unique fixture names available",
    QT_TR_NOOP("No unique fixture IDs available")};
const ItemKindTexts g_jointKindTexts = {"joint%1", QT_TR_NOOP("No unique joint names available"),
    "ERROR: no unique joint names available",
    QT_TR_NOOP("No unique joint IDs available")};
const ItemKindTexts g_imageKindTexts = {"image%1", QT_TR_NOOP("No unique image names available"),
    "ERROR: no unique image names available",
    QT_TR_NOOP("No unique image IDs available")};
const ItemKindTexts g_samplerKindTexts = {"sampler%1", QT_TR_NOOP("No unique sampler names available"),
    "ERROR: no unique sampler names available",
    QT_TR_NOOP("No unique sampler IDs available")};
const ItemKindTexts g_objectKindTexts = {"object%1", QT_TR_NOOP("No unique object names available"),
    "ERROR: no unique object names available",
    QT_TR_NOOP("No unique object IDs available")};
