#pragma once

#include <QIcon>

namespace shell {

// The program's own icon for its title bars and the task bar: the character 禾 in white
// on a rounded square of the studio's red, drawn at the sizes desktops ask for.
QIcon programIcon();

} // namespace shell
