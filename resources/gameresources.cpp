#include "resources/gameresources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initGameResourcesOnce() {
    Q_INIT_RESOURCE(gameresources);
}

namespace brikolo {

void InitGameResources() {
    static const bool done = (initGameResourcesOnce(), true);
    (void)done;
}

}  // namespace brikolo
