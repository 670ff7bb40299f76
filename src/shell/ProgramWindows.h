#pragma once

namespace core {
class TDM_CS;
}
namespace orders {
class Txsd;
}

namespace shell {

class Tform1;

// The order window, its double click on a line opening the product's picture window.
orders::Txsd* makeOrderWindow(core::TDM_CS& dm);

// The long-lived tool windows, created hidden in start-up order and handed to the main
// window, which shows them on their commands.
void createLongLivedWindows(Tform1& mainWindow);
// The working windows of the modules, plugged into the main window's commands.
void registerWorkingWindows(Tform1& mainWindow);

} // namespace shell
