#include "shell/Startup.h"
#include "ui/GuardedApplication.h"

int main(int argc, char* argv[]) {
    ui::GuardedApplication app(argc, argv);  // an exception no window caught is shown, not fatal
    return shell::runProgram(app, QCoreApplication::applicationDirPath());
}
