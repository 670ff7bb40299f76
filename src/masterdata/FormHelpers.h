#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "core/DataModule.h"

namespace masterdata {

// The one window of a kind that lives beside a data module, made hidden on first use
// and deleted with the data module (the picture window, the SQL tool).
template <class Window>
Window& windowOf(core::TDM_CS& dm) {
    static QHash<const core::TDM_CS*, QPointer<Window>> windows;
    QPointer<Window>& window = windows[&dm];
    if (!window) {
        window = new Window(dm);
        const core::TDM_CS* key = &dm;
        QObject::connect(&dm, &QObject::destroyed, window, [key] { delete windows.take(key); });
    }
    return *window;
}

} // namespace masterdata
