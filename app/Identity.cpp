/*
 * Sets only the identity fields, rasterising the icon anew on each call.
 */
#include "app/Identity.h"

#include "backends/desktop/Desktop.h"

void SetGameIdentity(engine::DesktopOptions& options) {
    options.title = kGameTitle;
    options.className = kGameClass;
    options.icon = DrawIcon(kWindowIconSize);
}
